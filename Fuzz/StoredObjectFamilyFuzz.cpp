#include "Fuzz/StoredObjectFamilyFuzz.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

namespace
{
GfxDevice* s_DeviceBeforeRecording = nullptr;

// The manager context slot of the object's class (a global manager's or a scene's), -1 when it
// has none.
int ManagerSlot(const Object& object)
{
    if (!object.IsDerivedFrom(kClassIDGameManager))
        return -1;
    for (int slot = 0; slot < kManagerCount; ++slot)
        if (GetManagerContext().m_ManagerClassIDs[slot] == object.GetClassID())
            return slot;
    return -1;
}

void DestroyOnGameObject(Velto::Component& component, Velto::GameObject& gameObject)
{
    Velto::Component* transform = gameObject.QueryComponentTransform();
    RemoveComponentFromGameObjectInternal(component);
    DestroySingleObject(&component);
    RemoveComponentFromGameObjectInternal(*transform);
    DestroySingleObject(transform);
    DestroySingleObject(&gameObject);
}
} // namespace

void FuzzBeginRecordingDevice()
{
    static RecordingGfxDevice s_Device;
    s_DeviceBeforeRecording = GetUncheckedGfxDevice();
    SetGfxDevice(&s_Device);
}

void FuzzEndRecordingDevice()
{
    SetGfxDevice(s_DeviceBeforeRecording);
}

int FuzzStoredObjectFamily(const StoredObjectFamily& family, const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    FuzzBeginInput();
    FuzzInput input(data, size);
    const uint8_t control = input.TakeByte();
    const ClassIDType classID = family.classes[control % family.classCount];
    const int form = (control / family.classCount) % kFuzzFormCount;
    if (family.begin != nullptr)
        family.begin();
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        if (family.end != nullptr)
            family.end();
        return 0;
    }
    object->Reset();
    Velto::Component* component = dynamic_cast<Velto::Component*>(object);
    if (component != nullptr)
        FuzzReadComponentFieldsInForm(*object, form, input.Rest(), input.RestSize());
    else
    {
        FuzzReadObjectInForm(*object, form, input.Rest(), input.RestSize());
        object->CheckConsistency();
    }

    // The stored link to a game object is the scene's business: the component joins one here.
    Velto::GameObject* gameObject = nullptr;
    if (component != nullptr)
    {
        gameObject = &MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
        gameObject->AddComponentInternal(component);
    }
    const int slot = ManagerSlot(*object);
    Object* previousManager = slot >= 0 ? GetManagerPtrFromContext(slot) : nullptr;
    if (slot >= 0)
        SetManagerPtrInContext(slot, object);
    // A behaviour joins its managers here, as an enabled one on an active game object does.
    object->AwakeFromLoad(kDidLoadFromDisk);
    if (family.exercise != nullptr)
        family.exercise(*object);

    // Destruction takes a behaviour out of its managers.
    if (gameObject != nullptr)
        DestroyOnGameObject(*component, *gameObject);
    else
        DestroySingleObject(object);
    if (slot >= 0)
        SetManagerPtrInContext(slot, previousManager);
    if (family.end != nullptr)
        family.end();
    return 0;
}
