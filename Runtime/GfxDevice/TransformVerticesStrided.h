#pragma once

#include "Runtime/GfxDevice/SpriteVertex.h"

#include <cstdint>

class Matrix4x4f;

// What the strided kernels add to or do with each vertex.
enum StridedTransformFlags
{
    // A default normal (the transformed z axis) when the source has none.
    kStridedAddDefaultNormal = 0x01,
    // Opaque white.
    kStridedAddDefaultColor = 0x02,
    // (0, 0).
    kStridedAddDefaultTexCoord = 0x04,
    // The world matrix's x axis with w 1, when the source has no tangent.
    kStridedAddDefaultTangent = 0x08,
    // Normals through the inverse transpose of the world matrix's 3x3 part.
    kStridedNormalsInverseTranspose = 0x10
};

// Writes per vertex: position; normal; default colour; default texture coordinate; copyBytes (in
// whole words) from copySource; tangent. Offsets are negative for a channel the source lacks.
void TransformVerticesStridedREF(uint8_t* destination, const Matrix4x4f& matrix, unsigned count, const uint8_t* source,
    int normalOffset, int tangentOffset, int stride, const uint8_t* copySource, int copyStride, int copyBytes,
    unsigned flags);
// The same bytes through the built form's kernels (SSE2 or NEON, Form.h) where their layout
// conditions hold, else the reference; the plain form always takes the reference.
void TransformVerticesStridedSIMD(uint8_t* destination, const Matrix4x4f& matrix, unsigned count, const uint8_t* source,
    int normalOffset, int tangentOffset, int stride, const uint8_t* copySource, int copyStride, int copyBytes,
    unsigned flags);

// One kernel of the tables: the source vertices from begin to end, the copy source (same stride),
// the column-major matrix, the packed destination, the stride and the tangent's offset (read by
// the tangent kernels only). Each reads the position at the vertex and the normal right after it.
typedef void (*StridedTransformKernel)(const uint8_t* begin, const uint8_t* end, const uint8_t* copySource,
    const float* matrix, uint8_t* destination, int stride, int tangentOffset);
// Each table is indexed by the number of 32-bit words copied per vertex, 0 to 5: XYZ writes the
// position, XYZN also the normal, XYZNT also the tangent (after the copied words). A form's tables
// exist in the build for that processor only.
namespace TransformSSE2
{
extern const StridedTransformKernel kTransformXYZ[6];
extern const StridedTransformKernel kTransformXYZN[6];
extern const StridedTransformKernel kTransformXYZNT[6];
} // namespace TransformSSE2
namespace TransformNEON
{
extern const StridedTransformKernel kTransformXYZ[6];
extern const StridedTransformKernel kTransformXYZN[6];
extern const StridedTransformKernel kTransformXYZNT[6];
} // namespace TransformNEON
enum StridedKernelChannels
{
    kStridedKernelXYZ,
    kStridedKernelXYZN,
    kStridedKernelXYZNT
};
// The built form's table for those channels, null in the plain form.
const StridedTransformKernel* BuiltStridedKernels(StridedKernelChannels channels);
// The name of the form whose kernels BuiltStridedKernels gives ("SSE2", "NEON" or "scalar").
const char* BuiltVertexKernelForm();

// byteCount / 20 sprite vertices into position, [normal,] colour, texture coordinate[, tangent];
// the tangent variant needs the normal too. The reference, and the built form's kernels (the plain
// form runs the reference), which write the same bytes.
void TransformSpriteVerticesREF(uint8_t* destination, const Matrix4x4f& matrix, unsigned byteCount,
    const SpriteVertex* source, uint32_t color, bool withNormal, bool withTangent);
void TransformSpriteVerticesSIMD(uint8_t* destination, const Matrix4x4f& matrix, unsigned byteCount,
    const SpriteVertex* source, uint32_t color, bool withNormal, bool withTangent);
// The sprite kernels of one form, by variant: position; position and normal; position, normal and
// tangent. Each transforms the vertices [begin, end).
typedef void (*SpriteTransformKernel)(
    const SpriteVertex* begin, const SpriteVertex* end, const float* matrix, uint8_t* destination, uint32_t color);
// The built form's sprite kernel of the variant (the tangent variant needs the normal too); the
// plain form's is the reference.
SpriteTransformKernel BuiltSpriteKernel(bool withNormal, bool withTangent);
namespace TransformSSE2
{
extern const SpriteTransformKernel kTransformSprite[3];
}
namespace TransformNEON
{
extern const SpriteTransformKernel kTransformSprite[3];
}
