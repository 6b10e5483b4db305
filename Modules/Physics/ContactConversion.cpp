#include "Modules/Physics/ContactConversion.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsReports.h"
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstring>

namespace
{
// The managed ContactPoint, element by element.
struct MonoContactPoint
{
    Vector3f point;
    Vector3f normal;
    int thisColliderInstanceID;
    int otherColliderInstanceID;
};
static_assert(sizeof(MonoContactPoint) == 32, "the managed ContactPoint is 32 bytes");

int InstanceIDOf(const Collider* collider)
{
    return collider != nullptr ? collider->GetInstanceID() : 0;
}

bool SetVectorField(MonoObject* object, MonoClass* klass, const char* name, const Vector3f& value)
{
    MonoClassField* field = scripting_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return false;
    std::memcpy(reinterpret_cast<char*>(object) + scripting_field_get_offset(field), &value, sizeof(value));
    return true;
}
} // namespace

Collider* ColliderFromInstanceId(int instanceID)
{
    // Ids come from scripts: an id of a mesh or a game object must not come back typed as a collider.
    return instanceID != 0 ? dynamic_pptr_cast<Collider>(InstanceIDToObject(instanceID)) : nullptr;
}

ScriptingObject* ConvertContactToMono(Collision* collision)
{
    MonoManager* mono = GetMonoManagerPtr();
    if (collision == nullptr || mono == nullptr)
        return nullptr;
    const PhysicsScriptingClasses& classes = GetPhysicsScriptingClasses();
    MonoClass* collisionClass = classes.collision;
    MonoClass* contactClass = classes.contactPoint;
    if (collisionClass == nullptr || contactClass == nullptr)
        return nullptr;
    MonoObject* object = scripting_object_new(collisionClass);
    if (object == nullptr)
        return nullptr;
    const bool reversed = collision->reversed != 0;
    Rigidbody* otherBody = reversed ? collision->body0 : collision->body1;
    Collider* otherCollider = reversed ? collision->collider0 : collision->collider1;
    SetVectorField(object, collisionClass, "m_Impulse", collision->impulse);
    SetVectorField(object, collisionClass, "m_RelativeVelocity",
        reversed ? collision->relativeVelocity : -collision->relativeVelocity);
    MonoSetObjectField(object, "m_Rigidbody", Scripting::ScriptingWrapperFor(otherBody));
    MonoSetObjectField(object, "m_Collider", Scripting::ScriptingWrapperFor(otherCollider));

    const int count = static_cast<int>(collision->contacts.size());
    MonoArray* contacts = scripting_array_new(contactClass, sizeof(MonoContactPoint), static_cast<uintptr_t>(count));
    for (int i = 0; i < count && contacts != nullptr; ++i)
    {
        const ContactPoint& contact = collision->contacts[static_cast<size_t>(i)];
        MonoContactPoint element;
        element.point = contact.point;
        element.normal = reversed ? -contact.normal : contact.normal;
        element.thisColliderInstanceID = InstanceIDOf(reversed ? contact.otherCollider : contact.thisCollider);
        element.otherColliderInstanceID = InstanceIDOf(reversed ? contact.thisCollider : contact.otherCollider);
        std::memcpy(scripting_array_element_ptr(contacts, static_cast<uintptr_t>(i), sizeof(MonoContactPoint)),
            &element, sizeof(element));
    }
    MonoSetObjectField(object, "m_Contacts", reinterpret_cast<MonoObject*>(contacts));
    return reinterpret_cast<ScriptingObject*>(object);
}
