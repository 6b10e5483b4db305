#pragma once

#include "Platform/PhysicsKit/PxRigidActor.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace Velto
{
class Transform;
}

// Calls function with every shape of the actor, reading the shapes a few at a time.
template<class Function>
void ForEachShapeOfActor(const physx::PxRigidActor& actor, Function function)
{
    const physx::PxU32 kShapesPerRead = 8;
    physx::PxShape* shapes[kShapesPerRead];
    for (physx::PxU32 start = 0; start < actor.getNbShapes(); start += kShapesPerRead)
    {
        const physx::PxU32 count = actor.getShapes(shapes, kShapesPerRead, start);
        for (physx::PxU32 i = 0; i < count; ++i)
            function(*shapes[i]);
    }
}

// The transform of the component's game object; null without one.
inline Velto::Transform* TransformOfComponent(const Velto::Component& component)
{
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}
