#pragma once

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"

// An orthographic view from the origin down -z over x and y in [-5, 5] and depths 0.3 to 100, with
// shadows out to 50, for light culling: its culling planes go into planes when given.
inline void MakeLightingTestView(SceneCullingParameters& culling, ShadowCullData& shadows, Plane* planes = nullptr)
{
    Matrix4x4f projection;
    projection.SetOrtho(-5.0f, 5.0f, -5.0f, 5.0f, 0.3f, 100.0f);
    Plane own[6];
    Plane* out = planes != nullptr ? planes : own;
    ExtractProjectionPlanes(projection, out);
    SetCullingPlanes(culling, out, 6);
    culling.cullingMask = 0xFFFFFFFFu;
    shadows.cameraWorldToClip = projection;
    shadows.viewDir = Vector3f(0.0f, 0.0f, -1.0f);
    shadows.projectionNear = 0.3f;
    shadows.projectionFar = 100.0f;
    shadows.shadowDistance = 50.0f;
}
