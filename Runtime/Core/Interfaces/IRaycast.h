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
    virtual void BatchIntersect(const dynamic_array<BatchedRaycast, 4>& raycasts,
        dynamic_array<BatchedRaycastResult, 4>& results, unsigned maxHits, bool sort, int layerMask,
        QueryTriggerInteraction queryTriggers, bool reportFirstHitOnly)
        = 0;
    virtual bool Raycast(
        const Ray& ray, float distance, int layerMask, QueryTriggerInteraction queryTriggers, RaycastHit& hit)
        = 0;
    virtual int RaycastAll(const Ray& ray, float distance, int layerMask, QueryTriggerInteraction queryTriggers,
        dynamic_array<RaycastHit, 4>& hits)
        = 0;
    virtual Velto::GameObject* GetGameObjectForRaycastHit(const RaycastHit& hit) = 0;
};

IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* value);
