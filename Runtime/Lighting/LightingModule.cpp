#include "Runtime/Lighting/LightingModule.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Lighting/ForwardLightSetup.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Lighting/LensFlare.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/PerObjectLights.h"
#include "Runtime/Lighting/Records/LightingServices.h"
#include "Runtime/Lighting/Records/ReflectionSample.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/RendererProbes.h"
#include "Runtime/Lighting/SkyboxGenerator.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace
{
class ForwardLightingServices : public LightingServices
{
public:
    ForwardLightingServices() { m_AmbientProbe.SetZero(); }

    void CullLights(const SceneCullingParameters& cullingParameters, const ShadowCullData& shadowCullData,
        ActiveLights& activeLights) override
    {
        ::CullLights(cullingParameters, shadowCullData, activeLights);
    }
    void CullAllPerObjectLights(int renderingPath, VisibleNode* nodes, int nodeCount, const ActiveLights& activeLights,
        dynamic_array<CulledLight>& culledLights, dynamic_array<uint32_t>& offsets) override
    {
        ::CullAllPerObjectLights(renderingPath, nodes, nodeCount, activeLights, culledLights, offsets);
    }
    void FindForwardLightsForObject(dynamic_array<uint8_t>& buffer, const CulledLight* lights, int count,
        const ActiveLights& activeLights, const VisibleNode& node, const FindForwardLightsParams& params) override
    {
        ::FindForwardLightsForObject(buffer, lights, count, activeLights, node, params);
    }
    void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context) override
    {
        ::SetupForwardBaseLights(block, context);
    }
    void SetupVertexLights(int count, const ActiveLight* const* lights, ShaderPassContext& context) override
    {
        ::SetupVertexLights(count, lights, context);
    }
    void SetupForwardAddLight(const SharedLightData& light, float fade, ShaderPassContext& context) override
    {
        ::SetupForwardAddLight(light, fade, context);
    }
    bool IsObjectWithinShadowRange(const ShadowCullData& shadowCullData, const AABB& bounds) override
    {
        return ::IsObjectWithinShadowRange(shadowCullData, bounds);
    }
    // Without render settings objects get no ambient light.
    const SphericalHarmonicsL2& GetAmbientProbe() override
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        return settings != nullptr ? settings->GetFinalAmbientProbe() : m_AmbientProbe;
    }
    void GetLightProbeAvailability(bool& tetrahedraAvailable, bool& probesBaked) override
    {
        ::GetLightProbeAvailability(tetrahedraAvailable, probesBaked);
    }
    void GetDefaultReflectionSample(ReflectionSample& sample) override
    {
        if (const ReflectionProbes* probes = GetReflectionProbesPtr())
            sample = probes->GetDefaultSample();
    }
    void GetReflectionSample(BaseRenderer& renderer, const AABB& worldBounds, const ReflectionSample& defaultSample,
        ReflectionSample& sample) override
    {
        ::GetReflectionSample(renderer, worldBounds, defaultSample, sample);
    }
    void RenderFlares(Camera& camera) override
    {
        FlareManager* manager = GetFlareManagerPtr();
        Velto::GameObject* gameObject = camera.GetGameObjectPtr();
        const FlareLayer* layer = gameObject != nullptr
            ? dynamic_cast<const FlareLayer*>(gameObject->QueryComponentImplementation(kClassIDFlareLayer))
            : nullptr;
        if (manager != nullptr && layer != nullptr && layer->GetEnabled())
            manager->RenderFlares();
    }
    void InitializeHaloManager() override { ::InitializeHaloManager(); }
    void CleanupHaloManager() override { ::CleanupHaloManager(); }

private:
    SphericalHarmonicsL2 m_AmbientProbe;
};

ForwardLightingServices* s_ForwardLightingServices = nullptr;

void InitializeLightingModuleCallback(void*)
{
    InitializeLightingModule();
}

void CleanupLightingModuleCallback(void*)
{
    CleanupLightingModule();
}

RegisterRuntimeInitializeAndCleanup s_LightingModuleCallbacks(
    &InitializeLightingModuleCallback, &CleanupLightingModuleCallback, 0);
} // namespace

void InitializeLightingModule()
{
    if (s_ForwardLightingServices != nullptr)
        return;
    LightManager::InitializeClass();
    s_ForwardLightingServices = VELTO_NEW(ForwardLightingServices, kMemRenderer);
    SetLightingServices(s_ForwardLightingServices);
    // A render manager made before the services were installed gets its halos here.
    if (GetRenderManagerPtr() != nullptr)
        InitializeHaloManager();
}

void CleanupLightingModule()
{
    if (s_ForwardLightingServices == nullptr)
        return;
    if (GetLightingServices() == s_ForwardLightingServices)
        SetLightingServices(nullptr);
    VELTO_DELETE(s_ForwardLightingServices, kMemRenderer);
    CleanupHaloManager();
    DestroyFlareManager();
    SkyboxGenerator::ReleaseSkyboxVertexBuffers();
    LightManager::CleanupClass();
}
