#include "Tests/Runtime/Lighting/LightingTestSupport.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling/SceneCulling.h"

LightingTestScope::LightingTestScope()
{
    InitializeLightingModule();
    Matrix4x4f projection;
    projection.SetOrtho(-5.0f, 5.0f, -5.0f, 5.0f, 0.3f, 100.0f);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);
    SetCullingPlanes(culling, planes, 6);
    culling.cullingMask = 0xFFFFFFFFu;
    shadowCull.cameraWorldToClip = projection;
    shadowCull.viewDir = Vector3f(0.0f, 0.0f, -1.0f);
    shadowCull.projectionNear = 0.3f;
    shadowCull.projectionFar = 100.0f;
    shadowCull.shadowDistance = 50.0f;
    std::copy(planes, planes + 6, shadowCull.shadowCullPlanes);
    shadowCull.shadowCullPlanes[5].distance -= 50.0f;
}

LightingTestScope::~LightingTestScope()
{
    m_Lights.clear();
    CleanupLightingModule();
}

RuntimeLight& LightingTestScope::AddLight(LightType type, const Vector3f& position, float range)
{
    m_Lights.emplace_back(new RuntimeLight(type));
    RuntimeLight& light = *m_Lights.back();
    Matrix4x4f placement = Matrix4x4f::identity;
    placement.SetPosition(position);
    light.GetWritableData().m_Range = range;
    light.SetTransform(placement);
    light.SetEnabled(true);
    return light;
}

RuntimeLight& LightingTestScope::AddDirectional(float intensity, int renderMode, int shadows)
{
    RuntimeLight& light = AddLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    light.GetWritableData().m_RenderMode = renderMode;
    light.SetShadowType(shadows);
    light.SetIntensity(intensity);
    return light;
}
