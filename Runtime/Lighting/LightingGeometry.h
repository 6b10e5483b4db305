#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <string>

class ChannelAssigns;
class Shader;
class VertexDeclaration;

namespace Velto
{
class Material;
}

// The layer bit a halo or flare entry keeps of its owner's game-object layer: none for a layer of
// 32 or more.
inline uint32_t LayerBitOf(uint32_t layer)
{
    return layer < 32 ? 1u << layer : 0u;
}

// The vertex flares and halos write: the default mesh format with position, colour and the first
// texture coordinate (24 bytes).
struct LightingEffectVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LightingEffectVertex) == 24, "flare and halo vertices are 24 bytes");

// The channels of LightingEffectVertex, and its declaration for a pass's channel assignment.
extern const unsigned kLightingEffectChannels;
VertexDeclaration* GetLightingEffectDeclaration(const ChannelAssigns& channels);

// In linear colour space, the colour's r, g and b bytes converted to linear; alpha stays.
ColorRGBA32 GammaBytesToActiveColorSpace(ColorRGBA32 color);

// A utility material (hide flags 61) of the engine's shader of that name: the game's shader
// listing first, else the built-in resources' file of that name. Null while neither has it; the
// material, once made, is kept in *material for the run (made again should it be destroyed).
Velto::Material* GetLightingUtilityMaterial(
    PPtr<Velto::Material>* material, const char* shaderName, const char* fileName);
