#pragma once

class AABB;
class BaseRenderer;
class SphericalHarmonicsL2;
struct ReflectionSample;

// How a renderer samples light probes.
enum LightProbeUsage
{
    kLightProbeUsageOff = 0,
    // Blends the probes of the tetrahedron around the renderer (or its anchor).
    kLightProbeUsageBlendProbes = 1,
    // Takes the probe the renderer's probe index names as it is.
    kLightProbeUsageProbeIndex = 2
};

// What the scene's light probes offer: a tetrahedral mesh to blend in, and baked probes at all.
void GetLightProbeAvailability(bool& tetrahedraAvailable, bool& probesBaked);

// Whether the renderer is lit by light probes rather than by the ambient probe: it asks for them,
// the scene has what its usage reads, and it has no lightmap of either kind.
bool IsUsingLightProbesForRendering(const BaseRenderer& renderer, bool tetrahedraAvailable, bool probesBaked);

// The renderer's light-probe lighting, into sh; false when its usage samples none. Blending starts
// the walk at the cell the renderer's last look-up ended in and keeps the cell found for the next.
bool GetLightProbeCoefficients(BaseRenderer& renderer, const AABB& worldBounds, SphericalHarmonicsL2& sh);

// The reflection probes the renderer's bounds select (its anchor moving the bounds or naming the
// probe), or the default sample when it uses none or no probe manager exists.
void GetReflectionSample(const BaseRenderer& renderer, const AABB& worldBounds, const ReflectionSample& defaultSample,
    ReflectionSample& sample);
