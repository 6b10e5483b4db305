#pragma once

#include <cstdint>

class ApplyBuiltinInstanceProperty;
class BatchRenderer;
class GfxDevice;
class SphericalHarmonicsL2;
struct ReflectionSample;
struct ShaderPassContext;

// Whether two LOD fades need no new set-up between them: the same sign class, and two negative
// fades within 1e-6 of each other or two others in the same sixteenth.
bool LODFadesShareState(float a, float b);

// A renderer's static and realtime lightmap indices; 0xFFFF is none, 0xFFFE none but baked
// lighting is expected.
struct LightmapIndices
{
    uint16_t staticIndex = 0xFFFF;
    uint16_t realtimeIndex = 0xFFFF;

    uint32_t AsWord() const { return static_cast<uint32_t>(realtimeIndex) << 16 | staticIndex; }
};

// Turns a keyword of the context on or off.
void SetPassContextKeyword(ShaderPassContext& context, const char* name, bool on);

// The device's LOD fade and the keyword that selects how shaders fade: crossfade for a positive
// fade, percentage for a negative one, neither at 0.
void SetupLODFade(GfxDevice& device, ShaderPassContext& context, float fade);
// The sign shaders flip their winding-dependent maths by.
void SetupOddNegativeScale(GfxDevice& device, bool oddNegativeScale);

// The seven ambient vectors of an order-2 probe (stored red, green, blue coefficients in turn).
void SetSHConstants(ApplyBuiltinInstanceProperty& applier, const SphericalHarmonicsL2& sh);
// As above, drawing the open run with the old values first.
void SetSHConstants(BatchRenderer& batchRenderer, const SphericalHarmonicsL2& sh);

// The two reflection cubes of an object, their decode values, boxes and probe positions; the
// blend weight of the first rides in its box minimum's w. The open run draws with the old ones.
void SetReflections(BatchRenderer& batchRenderer, const ReflectionSample& sample);

// The lightmap keywords of an object. This player has no baked lightmaps of its own to bind, so
// an object with an index gets the keywords and the default (empty) lightmap textures.
void SetupObjectLightmaps(const LightmapIndices& indices, ShaderPassContext& context);
// Where the context's sheet held the lightmaps' decode values the last time, kept by a loop that
// sets them for every list it draws.
struct LightmapDecodeHints
{
    int staticHint = -1;
    int realtimeHint = -1;
};
// The decode values of the frame's lightmaps.
void SetupLightmaps(ShaderPassContext& context, LightmapDecodeHints& hints);
