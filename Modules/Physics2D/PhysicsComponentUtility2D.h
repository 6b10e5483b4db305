#pragma once

#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

// The transform of a component's game object, or null when it has none.
inline Velto::Transform* Transform2DOf(const Velto::Component& component)
{
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

// The x and y of the lossy world scale of a component's transform; (1, 1) without a component or
// transform.
inline Vector2f LossyScale2DOf(const Velto::Component* component)
{
    const Velto::Transform* transform = component != nullptr ? Transform2DOf(*component) : nullptr;
    if (transform == nullptr)
        return Vector2f(1.0f, 1.0f);
    const Vector3f scale = transform->GetWorldScaleLossy();
    return Vector2f(scale.x, scale.y);
}

// The layer of a component's game object (0 when it has none).
inline int Layer2DOf(const Velto::Component& component)
{
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

// The number of ancestors of the transform.
inline int TransformDepth2D(const Velto::Transform* transform)
{
    int depth = 0;
    for (const Velto::Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        ++depth;
    return depth;
}
