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
