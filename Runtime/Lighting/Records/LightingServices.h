#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Lighting/Records/ActiveLights.h"

#include <cstdint>

class AABB;
class BaseRenderer;
class Camera;
class SharedLightData;
class SphericalHarmonicsL2;
struct FindForwardLightsParams;
struct ForwardLightsBlock;
struct ReflectionSample;
struct SceneCullingParameters;
struct ShaderPassContext;
struct ShadowCullData;
struct VisibleNode;

// What the camera, culling, the render loops and the shadow code need of lighting. The lighting
// layer installs its implementation when its classes initialise; until then no light is found
// and objects draw unlit.
class LightingServices
{
public:
    virtual ~LightingServices() { }

    // Turns the registered lights into the camera's active lights (directional lights, then the
    // local lights culled against the culling planes, on screen before off screen).
    virtual void CullLights(const SceneCullingParameters& cullingParameters, const ShadowCullData& shadowCullData,
        ActiveLights& activeLights)
        = 0;
    // Ranks, per visible node, the active lights that touch it: node i's lights are
    // culledLights[offsets[i], offsets[i + 1]), most important first. Sets the nodes' off-screen
    // light flags.
    virtual void CullAllPerObjectLights(int renderingPath, VisibleNode* nodes, int nodeCount,
        const ActiveLights& activeLights, dynamic_array<CulledLight>& culledLights, dynamic_array<uint32_t>& offsets)
        = 0;
    // Appends one ForwardLightsBlock, then its light pointers, to buffer.
    virtual void FindForwardLightsForObject(dynamic_array<uint8_t>& buffer, const CulledLight* lights, int count,
        const ActiveLights& activeLights, const VisibleNode& node, const FindForwardLightsParams& params)
        = 0;
    // The base pass's main light and vertex lights.
    virtual void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context) = 0;
    // The vertex-lit passes' lights: the first count of lights, faded by their records (count 0
    // for passes that take none). Not pure, so a lighting layer without vertex-lit passes need
    // not know of it; this one sets nothing.
    virtual void SetupVertexLights(int count, const ActiveLight* const* lights, ShaderPassContext& context)
    {
        (void)count;
        (void)lights;
        (void)context;
    }
    // One additive pass's light, its colour scaled by fade.
    virtual void SetupForwardAddLight(const SharedLightData& light, float fade, ShaderPassContext& context) = 0;
    virtual bool IsObjectWithinShadowRange(const ShadowCullData& shadowCullData, const AABB& bounds) = 0;
    // The ambient lighting of objects without probes.
    virtual const SphericalHarmonicsL2& GetAmbientProbe() = 0;
    // Whether the scene's light probes have a tetrahedral mesh, and whether they have any baked
    // probe: what decides, with each renderer's setting, which objects are lit by probes.
    virtual void GetLightProbeAvailability(bool& tetrahedraAvailable, bool& probesBaked)
    {
        tetrahedraAvailable = false;
        probesBaked = false;
    }
    // What renderers that use no reflection probe reflect (the sample stays as it is without
    // reflection probes).
    virtual void GetDefaultReflectionSample(ReflectionSample& sample) { (void)sample; }
    // The reflection probes the renderer's bounds select, or the default sample for a renderer
    // that uses none.
    virtual void GetReflectionSample(BaseRenderer& renderer, const AABB& worldBounds,
        const ReflectionSample& defaultSample, ReflectionSample& sample);
    // After the camera's layers: its lens flares, when its game object has an enabled flare layer.
    virtual void RenderFlares(Camera& camera) { (void)camera; }
    // The halo manager, made and dropped with the render manager's classes.
    virtual void InitializeHaloManager() { }
    virtual void CleanupHaloManager() { }
};

// Null until the lighting layer installs its services.
LightingServices* GetLightingServices();
// Installs (or, with null, removes) the services; returns the ones installed before.
LightingServices* SetLightingServices(LightingServices* services);
