#include "Runtime/Meshes/Renderers/LODGroupBounds.h"

#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Geometry/GameObjectBounds.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>

namespace
{
Velto::GameObject* LODRendererGameObject(const LODGroup::LODRenderer& entry)
{
    Object* object = entry.renderer.ResolveObject();
    if (object == nullptr || !object->IsDerivedFrom(kClassIDRenderer))
        return nullptr;
    return static_cast<Renderer*>(object)->GetGameObjectPtr();
}
} // namespace

void CalculateLODGroupBoundingBox(LODGroup& group)
{
    Velto::GameObject* groupObject = group.GetGameObjectPtr();
    Velto::Transform* groupTransform = groupObject != nullptr ? groupObject->QueryComponentTransform() : nullptr;
    const Matrix4x4f groupWorldToLocal
        = groupTransform != nullptr ? groupTransform->GetWorldToLocalMatrix() : Matrix4x4f::identity;

    MinMaxAABB bounds;
    for (const LODGroup::LOD& lod : group.GetLODArray())
    {
        for (const LODGroup::LODRenderer& entry : lod.renderers)
        {
            Velto::GameObject* gameObject = LODRendererGameObject(entry);
            if (gameObject == nullptr)
                continue;
            AABB local;
            if (!CalculateLocalAABB(*gameObject, &local))
                continue;
            Velto::Transform* transform = gameObject->QueryComponentTransform();
            Matrix4x4f toGroup = groupWorldToLocal;
            if (transform != nullptr)
                toGroup *= transform->GetLocalToWorldMatrix();
            AABB inGroup;
            TransformAABB(local, toGroup, inGroup);
            bounds.Encapsulate(inGroup);
        }
    }

    if (!bounds.IsValid())
    {
        group.SetLocalReferencePoint(Vector3f(0.0f, 0.0f, 0.0f));
        group.SetSize(1.0f);
        return;
    }
    const Vector3f edges = bounds.m_Max - bounds.m_Min;
    group.SetLocalReferencePoint(bounds.CalculateCenter());
    group.SetSize(std::max(edges.x, std::max(edges.y, edges.z)));
}
