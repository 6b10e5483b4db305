#include "Runtime/Camera/Batching/PerObjectCaches.h"

#include "Runtime/Camera/Batching/BatchRenderer.h"
#include "Runtime/Camera/Batching/PerObjectSetup.h"
#include "Runtime/Camera/Batching/RenderLoopStats.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"

#include <cstring>

namespace
{
const uint16_t kLightmapNoneButBaked = 0xFFFE;

// Samples compare as bytes: they must hold no padding.
static_assert(sizeof(ReflectionProbeEntry) == sizeof(AABB) + sizeof(uint32_t) + 2 * sizeof(Vector4f),
    "a reflection probe entry holds no padding");
static_assert(sizeof(ReflectionSample) == 2 * sizeof(ReflectionProbeEntry) + sizeof(float),
    "a reflection sample holds no padding");

bool HasLightmapST(uint16_t staticIndex, uint16_t realtimeIndex, int staticBatchIndex)
{
    // Clearing bit 0 folds both "none" values into one.
    return staticBatchIndex == 0
        && ((staticIndex & 0xFFFEu) != kLightmapNoneButBaked || (realtimeIndex & 0xFFFEu) != kLightmapNoneButBaked);
}
} // namespace

bool HasPerInstanceLightmapST(const BaseRenderer& renderer, int staticBatchIndex)
{
    return HasLightmapST(renderer.GetLightmapIndexRaw(kStaticLightmap), renderer.GetLightmapIndexRaw(kDynamicLightmap),
        staticBatchIndex);
}

bool HasPerInstanceLightmapST(const RenderNodeQueue& queue, unsigned nodeIndex, int staticBatchIndex)
{
    const RenderNodeQueue::Node& node = queue.GetNode(static_cast<int>(nodeIndex));
    return HasLightmapST(node.lightmapIndices[0], node.lightmapIndices[1], staticBatchIndex);
}

LightmapSTCache::LightmapSTCache(BatchRenderer& batchRenderer, RenderLoopStats& stats)
    : m_BatchRenderer(batchRenderer)
    , m_Stats(stats)
    , m_IdentityApplied(false)
{
    ApplyIdentity();
}

void LightmapSTCache::ApplyValues(const Vector4f& staticST, const Vector4f& realtimeST)
{
    ApplyBuiltinInstanceProperty& applier = m_BatchRenderer.GetApplyBuiltinInstancePropertyAndFlush();
    applier.SetVectorParam(kInstanceVecLightmapST, staticST);
    applier.SetVectorParam(kInstanceVecDynamicLightmapST, realtimeST);
}

void LightmapSTCache::Apply(const BaseRenderer& renderer, int staticBatchIndex)
{
    if (HasPerInstanceLightmapST(renderer, staticBatchIndex))
    {
        ApplyValues(renderer.GetLightmapST(kStaticLightmap), renderer.GetLightmapST(kDynamicLightmap));
        m_IdentityApplied = false;
    }
    else if (!m_IdentityApplied)
        ApplyIdentity();
    else
        ++m_Stats.lightmapSTCacheHits;
}

void LightmapSTCache::Apply(const RenderNodeQueue& queue, unsigned nodeIndex, int staticBatchIndex)
{
    if (HasPerInstanceLightmapST(queue, nodeIndex, staticBatchIndex))
    {
        const RenderNodeQueue::Node& node = queue.GetNode(static_cast<int>(nodeIndex));
        ApplyValues(node.lightmapST[0], node.lightmapST[1]);
        m_IdentityApplied = false;
    }
    else if (!m_IdentityApplied)
        ApplyIdentity();
    else
        ++m_Stats.lightmapSTCacheHits;
}

void LightmapSTCache::ApplyIdentity()
{
    const Vector4f identity(1.0f, 1.0f, 0.0f, 0.0f);
    ApplyValues(identity, identity);
    m_IdentityApplied = true;
}

SHConstantCache::SHConstantCache(BatchRenderer& batchRenderer, RenderLoopStats& stats)
    : m_BatchRenderer(batchRenderer)
    , m_Stats(stats)
    , m_Zero()
    , m_Last()
{
    // Value-initialised: every coefficient +0, as SetZero leaves them, without its calls.
    SetSHConstants(m_BatchRenderer, m_Zero);
}

void SHConstantCache::Apply(const SphericalHarmonicsL2& sh)
{
    if (std::memcmp(sh.sh, m_Last.sh, sizeof(m_Last.sh)) == 0)
    {
        ++m_Stats.shCacheHits;
        return;
    }
    m_Last = sh;
    SetSHConstants(m_BatchRenderer, sh);
}

ReflectionProbeCache::ReflectionProbeCache(BatchRenderer& batchRenderer, RenderLoopStats& stats)
    : m_BatchRenderer(batchRenderer)
    , m_Stats(stats)
{
    SetReflections(m_BatchRenderer, m_Last);
}

void ReflectionProbeCache::Apply(const ReflectionSample& sample)
{
    if (std::memcmp(&sample, &m_Last, sizeof(m_Last)) == 0)
    {
        ++m_Stats.reflectionCacheHits;
        return;
    }
    m_Last = sample;
    SetReflections(m_BatchRenderer, sample);
}
