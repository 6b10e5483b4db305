#pragma once

#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Lighting/Records/ReflectionSample.h"

class BaseRenderer;
class BatchRenderer;
class RenderNodeQueue;
struct RenderLoopStats;

// Whether an object brings lightmap scale-offsets of its own: a statically batched one has its
// lightmap coordinates baked into the vertices.
bool HasPerInstanceLightmapST(const BaseRenderer& renderer, int staticBatchIndex);
bool HasPerInstanceLightmapST(const RenderNodeQueue& queue, unsigned nodeIndex, int staticBatchIndex);

// Sets the lightmap scale-offsets only when they change; identity stays applied across objects
// without offsets of their own.
class LightmapSTCache
{
public:
    LightmapSTCache(BatchRenderer& batchRenderer, RenderLoopStats& stats);
    void Apply(const BaseRenderer& renderer, int staticBatchIndex);
    void Apply(const RenderNodeQueue& queue, unsigned nodeIndex, int staticBatchIndex);
    void ApplyIdentity();

private:
    void ApplyValues(const Vector4f& staticST, const Vector4f& realtimeST);

    BatchRenderer& m_BatchRenderer;
    RenderLoopStats& m_Stats;
    bool m_IdentityApplied;
};

// Sets the ambient probe's vectors only when the probe differs bit for bit from the last one.
class SHConstantCache
{
public:
    SHConstantCache(BatchRenderer& batchRenderer, RenderLoopStats& stats);
    void Apply(const SphericalHarmonicsL2& sh);
    const SphericalHarmonicsL2& GetZero() const { return m_Zero; }

private:
    BatchRenderer& m_BatchRenderer;
    RenderLoopStats& m_Stats;
    SphericalHarmonicsL2 m_Zero;
    SphericalHarmonicsL2 m_Last;
};

// Sets an object's reflection probes only when its sample differs byte for byte from the last
// one; starts from the empty sample.
class ReflectionProbeCache
{
public:
    ReflectionProbeCache(BatchRenderer& batchRenderer, RenderLoopStats& stats);
    void Apply(const ReflectionSample& sample);

private:
    BatchRenderer& m_BatchRenderer;
    RenderLoopStats& m_Stats;
    ReflectionSample m_Last;
};
