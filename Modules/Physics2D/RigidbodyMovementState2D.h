#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

class Rigidbody2D;

// A pose of a rigid body's transform.
struct RigidbodyPose2D
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
};

// The pose history of one rigid body (a node of the manager's interpolation list) and the
// velocities a pending MovePosition or MoveRotation replaced for one step.
struct RigidbodyMovementState2D
{
    explicit RigidbodyMovementState2D(Rigidbody2D* owner)
        : node(this)
        , rigidbody(owner)
    {
    }

    ListNode<RigidbodyMovementState2D> node;
    Rigidbody2D* rigidbody;
    RigidbodyPose2D previous;
    RigidbodyPose2D lastWritten;
    RigidbodyPose2D current;
    Vector2f savedLinearVelocity = Vector2f(0.0f, 0.0f);
    // Radians per second.
    float savedAngularVelocity = 0.0f;
    bool writing = false;
    bool valid = false;
    bool linearMovePending = false;
    bool angularMovePending = false;
};
