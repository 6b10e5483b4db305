#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/ScriptingBackend.h"

class Collider;

// Hits on their way to scripts: managed arrays of the managed RaycastHit (the native record's
// layout, the collider word holding the collider's wrapper), and the texture coordinate of a hit.

// The managed RaycastHit class, or null without the engine assembly.
MonoClass* GetManagedRaycastHitClass();
// A new managed array with the hits in order, each collider word its wrapper.
template<size_t Alignment>
MonoArray* ConvertNativeRaycastHitsToManaged(const dynamic_array<RaycastHit, Alignment>& hits)
{
    return ConvertNativeRaycastHitsToManaged(hits.data(), hits.size());
}
MonoArray* ConvertNativeRaycastHitsToManaged(const RaycastHit* hits, size_t count);
// Rewrites the collider words of the first count hits, stored natively, as managed wrappers.
void ReplaceHitCollidersWithWrappers(RaycastHit* hits, int count);

// The texture coordinate of channel (0 or 1) at a hit: interpolated over the mesh triangle for a
// mesh collider, from the hit point for colliders that map it themselves, else (0, 0).
Vector2f CalculateRaycastTexcoord(
    const Collider* collider, const Vector2f& barycentric, const Vector3f& point, unsigned triangleIndex, int channel);
