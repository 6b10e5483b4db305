#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <vector>

class Texture2D;

// The pixel window of a sprite rectangle, its far edges clamped to the texture; true when the
// rectangle is unusable (starts before the texture or reaches more than a pixel past it).
bool GetSpriteMeshRectPixelBounds(
    int textureWidth, int textureHeight, const Rectf& rect, int& x0, int& y0, int& x1, int& y1);

// Outlines and a tight mesh of a sprite rectangle from the texture's alpha, or from the given
// outlines (pixels of the rectangle) when useGivenOutlines is set and there are any. Outputs are
// optional: outlines come back in pixels around the pivot, vertices in world units, meshRect
// relative to the pixel window. A negative detail picks one from the shape.
void GenerateSpriteOutline(PPtr<Texture2D> texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
    float detail, uint8_t alphaTolerance, bool holeDetection, unsigned extrude, int simplifyMode, bool useGivenOutlines,
    std::vector<dynamic_array<Vector2f>>* outlines, dynamic_array<SpriteVertex>* vertices,
    dynamic_array<uint16_t>* indices, Rectf* meshRect, Vector4f* uvTransform);

// The boundary of a triangle mesh: the edges used by one triangle only, chained end to start, as
// one point array (several loops follow each other). No triangles, no points.
void GenerateOutlineFromMeshData(const dynamic_array<uint16_t>& indices, const dynamic_array<SpriteVertex>& vertices,
    dynamic_array<Vector2f>& outline);
