#include "Runtime/Mono/ScriptingObjectRequests.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"
#include "Runtime/Objects/SceneGraph/DelayedDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

using Velto::Component;
using Velto::GameObject;
using Velto::Transform;

namespace
{
const int kHideFromBuildFlag = 4;

bool PassesFindMode(Object& object, Scripting::FindMode mode)
{
    if ((object.GetHideFlags() & kHideFromBuildFlag) != 0)
        return mode == Scripting::kFindEverything;
    if (mode != Scripting::kFindSceneObjectsInUse)
        return true;
    if (object.IsPersistent())
        return false;
    if (object.IsDerivedFrom(kClassIDGameObject))
        return static_cast<GameObject&>(object).IsActive();
    if (object.IsDerivedFrom(kClassIDComponent))
    {
        // A script asset belongs to no scene and always counts as in use.
        if (object.IsDerivedFrom(kClassIDMonoBehaviour) && static_cast<MonoBehaviour&>(object).GetScriptType() == 1)
            return true;
        return static_cast<Component&>(object).IsActive();
    }
    return true;
}

void DisableBehaviours(GameObject& gameObject)
{
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(index);
        if (component != nullptr && component->IsDerivedFrom(kClassIDBehaviour))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}
} // namespace

namespace Scripting
{
MonoArray* FindObjectsOfType(MonoObject* systemType, FindMode mode)
{
    MonoClass* klass = scripting_class_from_systemtypeinstance(systemType);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int classID = GetClassIDFromScriptingClass(klass);
    if (classID < 0 || classID >= kMaxClassID)
    {
        ErrorString(Format("FindAllObjectsOfType: The type has to be derived from VeltoEngine.Object. Type is %s.",
            scripting_class_get_name(klass)));
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(static_cast<ClassIDType>(classID), objects, true);
    dynamic_array<MonoObject*> kept(kMemTempAlloc);
    kept.reserve(objects.size());
    for (Object* object : objects)
    {
        if (!PassesFindMode(*object, mode))
            continue;
        MonoObject* wrapper = ScriptingWrapperFor(object);
        if (wrapper != nullptr && scripting_class_is_subclass_of(mono_object_get_class(wrapper), klass))
            kept.push_back(wrapper);
    }
    return CreateScriptingArrayFromScriptingObjects(kept.data(), static_cast<int>(kept.size()), klass);
}

void DestroyObjectFromScripting(Object* object, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if "
                    "you really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (object->IsDerivedFrom(kClassIDBehaviour))
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->IsDerivedFrom(kClassIDGameObject))
        {
            // One level down only: the rest of the hierarchy stops when it is destroyed.
            GameObject& gameObject = static_cast<GameObject&>(*object);
            DisableBehaviours(gameObject);
            if (Transform* transform = gameObject.QueryComponentTransform())
            {
                for (int child = 0; child < transform->GetChildrenCount(); ++child)
                    DisableBehaviours(transform->GetChild(child).GetGameObject());
            }
        }
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectFromScriptingImmediate(Object* object, bool)
{
    Velto::DestroyObjectHighLevel(object, false);
}

void UnloadAssetFromScripting(Object* object)
{
    if (object == nullptr)
        return;
    if (!object->IsPersistent())
    {
        DebugStringToFile("UnloadAsset can only be used on assets;", 0, __FILE__, __LINE__, kLogModeScriptingError,
            object->GetInstanceID());
        return;
    }
    const bool scriptAsset
        = object->IsDerivedFrom(kClassIDMonoBehaviour) && static_cast<MonoBehaviour*>(object)->IsScriptableObject();
    if (object->IsDerivedFrom(kClassIDGameObject) || object->IsDerivedFrom(kClassIDAssetBundle)
        || (object->IsDerivedFrom(kClassIDComponent) && !scriptAsset))
    {
        DebugStringToFile(
            "UnloadAsset may only be used on individual assets and can not be used on GameObject's / Components or "
            "AssetBundles",
            0, __FILE__, __LINE__, kLogModeScriptingError, object->GetInstanceID());
        return;
    }
    UnloadObject(object);
}
} // namespace Scripting
