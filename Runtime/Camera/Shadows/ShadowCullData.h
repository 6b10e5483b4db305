#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Camera;
class Shader;
struct SceneCullingParameters;

// What shadow rendering needs to know of one culling camera: its shadow range, the volumes that
// cull casters and the fade sphere. Built once per cull and copied into every shadow-map job.
struct ShadowCullData
{
    enum
    {
        kLayerCount = 32
    };

    const Camera* camera = nullptr;
    Matrix4x4f clipToWorld = Matrix4x4f::identity;
    // The camera's world-to-clip matrix, or a plain perspective rebuilt when the camera's own
    // projection is oblique, custom or orthographic.
    Matrix4x4f cullingWorldToClip = Matrix4x4f::identity;
    Matrix4x4f cameraWorldToClip = Matrix4x4f::identity;
    // The view and projection the camera culled with. A stereo camera culled once for both eyes
    // renders its shadow maps from these rather than from the eye being drawn.
    Matrix4x4f stereoCombinedView = Matrix4x4f::identity;
    Matrix4x4f stereoCombinedProjection = Matrix4x4f::identity;
    Vector3f eyePos = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f viewDir = Vector3f(0.0f, 0.0f, 0.0f);
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float layerCullDistances[kLayerCount] = {};
    uint8_t layerCullSpherical = 0;
    float baseFarDistance = 0.0f;
    // Frustum planes in the order left, right, bottom, top, near, far: the camera's with its far
    // clip, and the shadow range's with the far plane at the shadow distance.
    Plane cameraCullPlanes[6] = {};
    Plane shadowCullPlanes[6] = {};
    Vector3f shadowCullCenter = Vector3f(0.0f, 0.0f, 0.0f);
    float shadowCullRadius = 1e15f;
    float shadowCullSquareRadius = 1e30f;
    uint8_t useSphereCulling = 0;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float farPlaneScale = 0.0f;
    const SceneCullingParameters* sceneCullParameters = nullptr;
    Shader* replacementShader = nullptr;
    int replacementTagID = -1;
};
