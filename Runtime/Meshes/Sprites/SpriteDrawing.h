#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"

#include <cstdint>

class ChannelAssigns;
class Sprite;

// One drawn copy of a sprite mesh: where it goes and its colour, already in the device's space.
struct SpriteInstance
{
    Matrix4x4f matrix;
    ColorRGBA32 color;
};

// The channels of a sprite vertex for a shader: position, colour and first texture coordinate
// always, a normal and a tangent when the shader reads them.
unsigned CalculateSpriteChannelMask(const ChannelAssigns& channels);
// Bytes of one sprite vertex of the mask, in the default channel layout.
unsigned CalculateSpriteVertexSize(unsigned channelMask);

// Appends a sprite's vertices (position through the matrix, the colour, its texture coordinates;
// with a normal and a tangent when the mask has them) and its indices plus baseVertex, and moves
// both pointers past what was written. A null matrix is the identity.
void TransformSprite(uint8_t*& vertexOut, uint16_t*& indexOut, unsigned channelMask, const Matrix4x4f* matrix,
    const SpriteVertex* vertices, unsigned vertexCount, const uint16_t* indices, unsigned indexCount, ColorRGBA32 color,
    unsigned baseVertex);
// The same for instanceCount copies of one mesh, one after another: the i-th copy's indices start
// at baseVertex + i * vertexCount.
void TransformSpriteInstances(uint8_t*& vertexOut, uint16_t*& indexOut, unsigned channelMask,
    const SpriteInstance* instances, unsigned instanceCount, const SpriteVertex* vertices, unsigned vertexCount,
    const uint16_t* indices, unsigned indexCount, unsigned baseVertex);

namespace DrawUtil
{
// Draws the sprite's mesh with the current pass and world matrix, tinted by the colour.
void DrawSpriteRaw(const ChannelAssigns& channels, Sprite& sprite, const ColorRGBAf& color);
} // namespace DrawUtil
