#pragma once

#include <cstddef>

class Ray;
class AABB;
class MinMaxAABB;
struct RaycastHit;
struct BatchedRaycast;
struct BatchedRaycastResult;
namespace Velto
{
class GameObject;
}
template<typename T, size_t Alignment>
class dynamic_array;
enum QueryTriggerInteraction : int;

// Published by the physics manager's class initialiser; null otherwise.
class IRaycast
{
public:
    // Whether the box around the segment [origin, origin + direction * distance] overlaps any of the
    // boxes; touching counts. Callers use it to skip whole batches before per-ray tests.
    static bool IntersectAny(const Ray& ray, float distance, AABB* boxes, unsigned count);
    static bool IntersectAny(const BatchedRaycast& raycast, AABB* boxes, unsigned count);
    // The box around every segment's start and end point; the empty box for an empty batch.
    static MinMaxAABB ComputeBatchAABB(const dynamic_array<BatchedRaycast, 4>& raycasts);

    virtual ~IRaycast() { }
    // Segments against the scene's static shapes (and moving ones with includeDynamic), after one
    // broad-phase overlap of the whole batch bounded by maxShapes; at most one result per ray,
    // the nearest, written in ray order. Triggers never stop a ray. Returns the results written.
    virtual int BatchIntersect(const dynamic_array<BatchedRaycast, 4>& raycasts,
        dynamic_array<BatchedRaycastResult, 4>& results, unsigned layerMask, bool includeDynamic, int maxShapes,
        QueryTriggerInteraction queryTriggers, bool acceptStartInside)
        = 0;
    virtual bool Raycast(
        const Ray& ray, float distance, int layerMask, QueryTriggerInteraction queryTriggers, RaycastHit& hit)
        = 0;
    // Appends the hits to the caller's array; the entries already there stay.
    virtual int RaycastAll(const Ray& ray, float distance, int layerMask, QueryTriggerInteraction queryTriggers,
        dynamic_array<RaycastHit, alignof(void*)>& hits)
        = 0;
    virtual Velto::GameObject* GetGameObjectForRaycastHit(const RaycastHit& hit) = 0;
};

IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* value);
