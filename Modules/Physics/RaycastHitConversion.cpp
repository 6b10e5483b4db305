#include "Modules/Physics/RaycastHitConversion.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <cstring>

MonoClass* GetManagedRaycastHitClass()
{
    return GetMonoManagerPtr() != nullptr ? GetPhysicsScriptingClasses().raycastHit : nullptr;
}

void ReplaceHitCollidersWithWrappers(RaycastHit* hits, int count)
{
    for (int i = 0; i < count; ++i)
    {
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(hits[i].m_HitCollider);
        std::memcpy(&hits[i].m_HitCollider, &wrapper, sizeof(wrapper));
    }
}

MonoArray* ConvertNativeRaycastHitsToManaged(const RaycastHit* hits, size_t count)
{
    MonoClass* klass = GetManagedRaycastHitClass();
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = scripting_array_new(klass, sizeof(RaycastHit), static_cast<uintptr_t>(count));
    for (size_t i = 0; i < count && array != nullptr; ++i)
    {
        RaycastHit hit = hits[i];
        ReplaceHitCollidersWithWrappers(&hit, 1);
        std::memcpy(
            scripting_array_element_ptr(array, static_cast<uintptr_t>(i), sizeof(RaycastHit)), &hit, sizeof(hit));
    }
    return array;
}

Vector2f CalculateRaycastTexcoord(
    const Collider* collider, const Vector2f& barycentric, const Vector3f& point, unsigned triangleIndex, int channel)
{
    Vector2f texcoord(0.0f, 0.0f);
    if (collider != nullptr)
        collider->GetRaycastTexcoord(barycentric, point, triangleIndex, channel, texcoord);
    return texcoord;
}
