#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// What an animator hands its game object with "OnAnimatorMoveBuiltin" (a pointer to this record):
// the frame's root movement and the rotation to reach. A body that moves by it sets didApply, and
// the animator then leaves the transform alone.
struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    // The share of the body's own vertical velocity (and of gravity) kept against the animation's.
    float gravityWeight;
    bool didApply;
};
