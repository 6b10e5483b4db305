#include "Runtime/Lighting/RendererProbes.h"

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Records/ReflectionSample.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace
{
bool IsNoLightmapIndex(uint16_t index)
{
    // Clearing bit 0 folds both "none" values into one.
    return (index & 0xFFFEu) == 0xFFFEu;
}
} // namespace

void GetLightProbeAvailability(bool& tetrahedraAvailable, bool& probesBaked)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    tetrahedraAvailable = settings != nullptr && settings->HasLightProbeTetrahedra();
    probesBaked = settings != nullptr && settings->AreLightProbesBaked();
}

bool IsUsingLightProbesForRendering(const BaseRenderer& renderer, bool tetrahedraAvailable, bool probesBaked)
{
    const int usage = renderer.GetUseLightProbes();
    const bool available = (usage == kLightProbeUsageBlendProbes && tetrahedraAvailable)
        || (usage == kLightProbeUsageProbeIndex && probesBaked);
    return available && IsNoLightmapIndex(renderer.GetLightmapIndexRaw(kStaticLightmap))
        && IsNoLightmapIndex(renderer.GetLightmapIndexRaw(kDynamicLightmap));
}

bool GetLightProbeCoefficients(BaseRenderer& renderer, const AABB& worldBounds, SphericalHarmonicsL2& sh)
{
    // The probes belong to the lightmap settings; without them (or their asset) nothing is lit.
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr || settings->GetLightProbes() == nullptr)
        return false;
    switch (renderer.GetUseLightProbes())
    {
    case kLightProbeUsageBlendProbes:
    {
        const Velto::Transform* anchor = renderer.GetProbeAnchor().Resolve();
        const Vector3f position = anchor != nullptr ? anchor->GetPosition() : worldBounds.GetCenter();
        int tetrahedron = renderer.GetLightProbeIndex();
        settings->GetInterpolatedLightProbe(position, tetrahedron, sh);
        renderer.SetLightProbeIndex(tetrahedron);
        return true;
    }
    case kLightProbeUsageProbeIndex:
        settings->GetNonInterpolatedLightProbe(renderer.GetLightProbeIndex(), sh);
        return true;
    default:
        return false;
    }
}

void GetReflectionSample(const BaseRenderer& renderer, const AABB& worldBounds, const ReflectionSample& defaultSample,
    ReflectionSample& sample)
{
    const ReflectionProbes* probes = GetReflectionProbesPtr();
    const int usage = renderer.GetReflectionProbeUsage();
    if (usage <= kReflectionProbeUsageOff || probes == nullptr)
    {
        sample = defaultSample;
        return;
    }
    probes->GetSample(worldBounds, renderer.GetProbeAnchor().Resolve(), usage, sample);
}
