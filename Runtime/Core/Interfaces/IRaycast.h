#pragma once

#include <cstddef>

class Ray;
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

// Published by the physics manager's class initialiser; null otherwise. The static helpers that
// cull a batch against boxes (IntersectAny, ComputeBatchAABB) join this class with the ray type.
class IRaycast
{
public:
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
