#pragma once

#include <cstddef>

class Ray;
struct RaycastHit2D;
struct Collision2D;
struct BatchedRaycast;
struct BatchedRaycastResult;
struct ScriptingObject;
namespace Velto
{
class GameObject;
}
template<typename T, size_t Alignment>
class dynamic_array;

// Published by its module while the module is initialised; null otherwise.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() { }
    virtual void FixedUpdate() = 0;
    virtual void DynamicUpdate() = 0;
    virtual ScriptingObject* ConvertCollision2DToScripting(Collision2D* collision) = 0;
    virtual bool Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& hit) = 0;
    virtual Velto::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D& hit) = 0;
    // Sweeps a circle along each ray and fills the results from the first slot on; returns their number.
    virtual int BatchIntersect(const dynamic_array<BatchedRaycast, 4>& raycasts,
        dynamic_array<BatchedRaycastResult, 4>& results, unsigned layerMask, int limit)
        = 0;
};

IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* value);
