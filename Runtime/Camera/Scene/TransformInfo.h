#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

// A renderer's cached placement: what culling copies into its visible nodes and flattening into
// render nodes. The transform type holds the flags of the transform's scale (0 none, 1 uniform,
// 2 non-uniform, 4 odd negative).
struct TransformInfo
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB worldAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    AABB localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    int32_t transformType = 0;
};
