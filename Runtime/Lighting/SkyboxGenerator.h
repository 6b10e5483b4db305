#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class GfxBuffer;

// The two meshes skyboxes draw on: a unit cube of six faces, one pass of a six-face shader each,
// and a finely subdivided unit sphere for cube-map and procedural skies, with extra rows of
// triangles around the horizon where sky gradients change fastest.
namespace SkyboxGenerator
{
// Position, white colour and a 3-component texture coordinate equal to the position.
struct CubemapSkyboxVertex
{
    Vector3f position;
    uint32_t color;
    Vector3f texCoord;
};
static_assert(sizeof(CubemapSkyboxVertex) == 28, "the sphere's vertices keep their 28-byte layout");

// Position, white colour and a 2-component texture coordinate.
struct SixFaceSkyboxVertex
{
    Vector3f position;
    uint32_t color;
    Vector2f texCoord;
};
static_assert(sizeof(SixFaceSkyboxVertex) == 24, "the cube's vertices keep their 24-byte layout");

enum
{
    kSixFaceVertexCount = 36,
    kVerticesPerFace = 6,
    // Position, colour and texture coordinate 0.
    kSkyboxChannelMask = 13
};

// The sphere as a triangle list: the octahedron subdivided three times (512 triangles), then its
// horizon refined for |y| <= 0.5 and again for |y| <= 0.25 (1,680 triangles). horizonRounds stops
// the refinement early, for tests.
void BuildCubemapSkyboxVertices(dynamic_array<CubemapSkyboxVertex>& out, int horizonRounds = 2);
// The cube's faces +Z, -Z, +X, -X, +Y, -Y, two triangles of six vertices each.
void BuildSixFaceSkyboxVertices(SixFaceSkyboxVertex (&out)[kSixFaceVertexCount]);

// The meshes' vertex buffers on the graphics device, made and filled on first use and made again
// when the device lost them; null when the device makes no buffers.
GfxBuffer* GetSixFaceSkyboxVB();
GfxBuffer* GetCubemapSkyboxVB();
int GetCubemapSkyboxVertexCount();
// Deletes both buffers, when a device exists, and forgets them.
void ReleaseSkyboxVertexBuffers();
} // namespace SkyboxGenerator
