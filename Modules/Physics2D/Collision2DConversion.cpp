// A 2D collision record as the managed Collision2D its receiving side sees.
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Collision2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DScriptingClasses.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <cstring>

namespace
{
// The managed ContactPoint2D, element by element: the other side's collider, then the receiver's.
struct MonoContactPoint2D
{
    Vector2f point;
    Vector2f normal;
    MonoObject* collider;
    MonoObject* otherCollider;
};

template<class T>
void SetCollisionField(MonoObject* object, MonoClass* klass, const char* name, const T& value)
{
    MonoClassField* field = scripting_class_get_field_from_name(klass, name);
    if (field != nullptr)
        std::memcpy(reinterpret_cast<char*>(object) + scripting_field_get_offset(field), &value, sizeof(value));
}
} // namespace

ScriptingObject* Physics2DManager::ConvertCollision2DToScripting(Collision2D* collision)
{
    if (collision == nullptr || !IsMonoRunning())
        return nullptr;
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    if (classes.collision == nullptr)
        return nullptr;
    MonoObject* object = scripting_object_new(classes.collision);
    if (object == nullptr)
        return nullptr;
    // Presented to side A the other side is B, and the normal (from A to B) turns round.
    const bool flipped = collision->flipped;
    Rigidbody2D* otherBody = flipped ? collision->rigidbodyB : collision->rigidbodyA;
    Collider2D* otherCollider = flipped ? collision->colliderB : collision->colliderA;
    Collider2D* receivingCollider = flipped ? collision->colliderA : collision->colliderB;
    const float sign = flipped ? -1.0f : 1.0f;
    MonoSetObjectField(object, "m_Rigidbody", Scripting::ScriptingWrapperFor(otherBody));
    MonoSetObjectField(object, "m_Collider", Scripting::ScriptingWrapperFor(otherCollider));
    SetCollisionField(object, classes.collision, "m_RelativeVelocity", collision->relativeVelocity * sign);
    const uint8_t enabled = collision->enabled ? 1 : 0;
    SetCollisionField(object, classes.collision, "m_Enabled", enabled);
    if (classes.contactPoint == nullptr)
        return reinterpret_cast<ScriptingObject*>(object);
    const int count = collision->pointCount;
    MonoArray* contacts
        = scripting_array_new(classes.contactPoint, sizeof(MonoContactPoint2D), static_cast<uintptr_t>(count));
    const b2Vec2& normal = collision->worldManifold.normal;
    for (int index = 0; index < count; ++index)
    {
        const b2Vec2& point = collision->worldManifold.points[index];
        const MonoContactPoint2D element { Vector2f(point.x, point.y), Vector2f(normal.x * sign, normal.y * sign),
            Scripting::ScriptingWrapperFor(otherCollider), Scripting::ScriptingWrapperFor(receivingCollider) };
        std::memcpy(scripting_array_element_ptr(contacts, static_cast<uintptr_t>(index), sizeof(MonoContactPoint2D)),
            &element, sizeof(element));
    }
    MonoSetObjectField(object, "m_Contacts", reinterpret_cast<MonoObject*>(contacts));
    return reinterpret_cast<ScriptingObject*>(object);
}
