#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"

#include <cstdint>

class ChannelAssigns;
class Matrix4x4f;
class Sprite;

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

namespace DrawUtil
{
// Draws the sprite's mesh with the current pass and world matrix, tinted by the colour.
void DrawSpriteRaw(const ChannelAssigns& channels, Sprite& sprite, const ColorRGBAf& color);
} // namespace DrawUtil
