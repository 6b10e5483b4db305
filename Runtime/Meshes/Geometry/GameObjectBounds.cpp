#include "Runtime/Meshes/Geometry/GameObjectBounds.h"

#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace
{
Renderer* FindBoundsRenderer(const Velto::GameObject& gameObject)
{
    return static_cast<Renderer*>(gameObject.QueryComponentImplementation(kClassIDRenderer));
}

bool HasExtent(const AABB& box)
{
    return box.GetExtent() != Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

bool CalculateRendererWorldAABB(Renderer& renderer, AABB* result)
{
    renderer.GetWorldAABB(*result);
    if (HasExtent(*result))
        return true;
    *result = AABB::zero;
    return false;
}

bool CalculateWorldAABB(const Velto::GameObject& gameObject, AABB* result)
{
    if (Renderer* renderer = FindBoundsRenderer(gameObject))
        return CalculateRendererWorldAABB(*renderer, result);
    *result = AABB::zero;
    return false;
}

AABB CalculateWorldAABB(const Velto::GameObject& gameObject)
{
    AABB box;
    CalculateWorldAABB(gameObject, &box);
    return box;
}

bool CalculateLocalAABB(const Velto::GameObject& gameObject, AABB* result)
{
    Renderer* renderer = FindBoundsRenderer(gameObject);
    Velto::Transform* transform = gameObject.QueryComponentTransform();
    if (renderer != nullptr && transform != nullptr)
    {
        const TransformInfo& info = renderer->GetTransformInfo();
        if (HasExtent(info.localAABB))
        {
            Matrix4x4f toObject = transform->GetWorldToLocalMatrix();
            toObject *= info.worldMatrix;
            TransformAABB(info.localAABB, toObject, *result);
            return true;
        }
    }
    *result = AABB::zero;
    return false;
}

bool CalculateAABBCornerVertices(const Velto::GameObject& gameObject, Vector3f corners[8])
{
    Renderer* renderer = FindBoundsRenderer(gameObject);
    if (renderer == nullptr)
        return false;
    AABB box;
    if (renderer->IsDerivedFrom(kClassIDSkinnedMeshRenderer))
    {
        renderer->GetWorldAABB(box);
        box.CalculateVertices(corners);
        return HasExtent(box);
    }
    renderer->GetLocalAABB(box);
    box.CalculateVertices(corners);
    Velto::Transform* transform = gameObject.QueryComponentTransform();
    if (transform != nullptr)
    {
        const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();
        for (int i = 0; i < 8; ++i)
            corners[i] = localToWorld.MultiplyPoint3(corners[i]);
    }
    return HasExtent(box);
}
