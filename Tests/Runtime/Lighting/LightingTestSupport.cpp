#include "Tests/Runtime/Lighting/LightingTestSupport.h"

#include "Tests/Runtime/Lighting/LightingTestView.h"

#include <algorithm>

LightingTestScope::LightingTestScope()
{
    InitializeLightingModule();
    Plane planes[6];
    MakeLightingTestView(culling, shadowCull, planes);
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
