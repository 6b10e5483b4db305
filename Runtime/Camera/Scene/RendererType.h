#pragma once

#include <cstdint>

// Which kind of renderer a render face belongs to; also the index of the per-type lists that
// culling fills for the callbacks registered per type.
enum RendererType : uint8_t
{
    kRendererUnused0 = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererUnused3 = 3,
    kRendererSprite = 4,
    kRendererLegacyParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererBillboard = 9,
    kRendererIntermediate = 10
};

enum ShadowCastingMode
{
    kShadowCastingOff = 0,
    kShadowCastingOn = 1,
    kShadowCastingTwoSided = 2,
    kShadowCastingShadowsOnly = 3
};

enum LightmapType
{
    kStaticLightmap = 0,
    kDynamicLightmap = 1,
    kLightmapTypeCount = 2
};
