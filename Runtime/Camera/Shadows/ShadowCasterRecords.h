#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class AABB;
class Shader;

// One cascade of a directional light's map (or the single view of another light).
struct ShadowCascadeInfo
{
    bool enabled = false;
    Matrix4x4f lightMatrix = Matrix4x4f::identity;
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    Matrix4x4f projMatrix = Matrix4x4f::identity;
    Matrix4x4f viewProjMatrix = Matrix4x4f::identity;
    Matrix4x4f shadowMatrix = Matrix4x4f::identity;
    Vector3f outerSphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    float outerSphereRadius = 0.0f;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float minViewDistance = 0.0f;
    float maxViewDistance = 0.0f;
};

// One shadow-casting renderer of a shadow map.
struct ShadowCasterData
{
    const AABB* worldAABB = nullptr;
    float lodFade = 0.0f;
    int nodeIndex = 0;
    // Bit k: drawn into cascade (or cube face) k.
    uint32_t visibleCascades = 1;
    int partsStart = 0;
    int partsEnd = 0;
};

// One drawable sub-mesh of a caster.
struct ShadowCasterPartData
{
    int subMeshIndex = 0;
    int subShaderIndex = 0;
    Shader* shader = nullptr;
    const void* sharedMaterialData = nullptr;
};
