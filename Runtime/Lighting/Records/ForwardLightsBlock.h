#pragma once

#include "Runtime/Core/Math/SphericalHarmonics.h"

#include <cstdint>

struct ActiveLight;

// One object's forward lighting, appended to the forward loop's per-object byte buffer: the
// ambient and folded-in lights as spherical harmonics, the base pass's main light, and right
// behind the block addLightCount additive lights followed by vertexLightCount vertex lights.
struct ForwardLightsBlock
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight;
    int addLightCount;
    int vertexLightCount;
    // Intensity factors of the last additive and the last vertex light (1 = no fade).
    float lastAddLightFade;
    float lastVertexLightFade;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    int GetLightCount() const { return addLightCount + vertexLightCount; }
    size_t GetSize() const { return sizeof(ForwardLightsBlock) + sizeof(ActiveLight*) * GetLightCount(); }
};

// What the forward loop knows of an object and its shader when it asks for the object's lights.
struct FindForwardLightsParams
{
    enum
    {
        kLightmappedObject = 1 << 0,
        kVertexLightsOnly = 1 << 1,
        kNoAddPass = 1 << 2,
        kProbeTetrahedraAvailable = 1 << 3,
        kProbesBaked = 1 << 4
    };
    uint8_t flags = 0;
    // The quality level's per-pixel light count; 0 when the rendering path draws none.
    int maxPixelLights = 0;
    SphericalHarmonicsL2 ambientSH;
};
