#include "Tests/Runtime/Lighting/LightingTestSupport.h"

#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Lighting/LightingTestView.h"
#include "Tools/DataWriter/LightProbeFixtures.h"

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

namespace
{
template<class T>
T& MakeLightingTestObject()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    return *object;
}
} // namespace

LightProbesTestScope::LightProbesTestScope()
    : settings(MakeLightingTestObject<LightmapSettings>())
    , probes(MakeLightingTestObject<LightProbes>())
    , m_Previous(GetManagerPtrFromContext(kLightmapSettings))
{
    probes.SetLightProbeData(LightProbeFixtures::MakeTwoTetrahedraWithOuterCell());
    SphericalHarmonicsL2 zero;
    zero.SetZero();
    dynamic_array<SphericalHarmonicsL2> baked(kMemTempAlloc);
    baked.resize_initialized(probes.GetNumProbes(), zero);
    for (size_t i = 0; i < baked.size(); ++i)
        baked[i].sh[0] = static_cast<float>(i + 1);
    probes.SetBakedCoefficients(baked.data(), static_cast<int>(baked.size()));
    settings.SetLightProbes(&probes);
    SetManagerPtrInContext(kLightmapSettings, &settings);
}

LightProbesTestScope::~LightProbesTestScope()
{
    SetManagerPtrInContext(kLightmapSettings, m_Previous);
    DestroySingleObject(&settings);
    DestroySingleObject(&probes);
}
