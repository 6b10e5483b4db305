// The reference strided and sprite transforms, and the one place that picks the built form's
// kernels (TransformVerticesStridedSSE2.cpp, TransformVerticesStridedNEON.cpp). Built with
// -ffp-contract=off: the kernels and the reference must round alike, so no multiply-add may be fused.
#include "Runtime/GfxDevice/TransformVerticesStrided.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include "Runtime/Core/Math/Simd/Form.h"

#include <cstring>

namespace
{
void WriteFloats(uint8_t*& out, const float* values, int count)
{
    memcpy(out, values, sizeof(float) * static_cast<size_t>(count));
    out += sizeof(float) * static_cast<size_t>(count);
}

// Column-major: r = c0 * x + c1 * y + c2 * z (+ c3), added left to right.
void TransformPoint(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

void TransformDirection(const float* m, const float* v, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
}
} // namespace

void TransformVerticesStridedREF(uint8_t* destination, const Matrix4x4f& matrix, unsigned count, const uint8_t* source,
    int normalOffset, int tangentOffset, int stride, const uint8_t* copySource, int copyStride, int copyBytes,
    unsigned flags)
{
    const float* m = matrix.m_Data;
    float normalMatrix[16];
    memcpy(normalMatrix, m, sizeof(normalMatrix));
    if ((flags & kStridedNormalsInverseTranspose) != 0)
    {
        Matrix3x3f basis(matrix);
        basis.InvertTranspose();
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                normalMatrix[c * 4 + r] = basis.Get(r, c);
    }
    const int copyWords = copyBytes / 4;
    const uint32_t white = 0xFFFFFFFFu;
    const float zeroUv[2] = { 0.0f, 0.0f };
    const float defaultTangent[4] = { m[0], m[1], m[2], 1.0f };
    uint8_t* out = destination;
    for (unsigned v = 0; v < count; ++v, source += stride)
    {
        float value[4];
        float transformed[3];
        memcpy(value, source, 12);
        TransformPoint(m, value, transformed);
        WriteFloats(out, transformed, 3);
        if (normalOffset >= 0)
        {
            memcpy(value, source + normalOffset, 12);
            TransformDirection(normalMatrix, value, transformed);
            WriteFloats(out, transformed, 3);
        }
        else if ((flags & kStridedAddDefaultNormal) != 0)
            WriteFloats(out, normalMatrix + 8, 3);
        if ((flags & kStridedAddDefaultColor) != 0)
        {
            memcpy(out, &white, 4);
            out += 4;
        }
        if ((flags & kStridedAddDefaultTexCoord) != 0)
            WriteFloats(out, zeroUv, 2);
        if (copySource != nullptr && copyWords > 0)
        {
            memcpy(out, copySource, 4 * static_cast<size_t>(copyWords));
            out += 4 * copyWords;
            copySource += copyStride;
        }
        if (tangentOffset >= 0)
        {
            memcpy(value, source + tangentOffset, 16);
            TransformDirection(m, value, transformed);
            WriteFloats(out, transformed, 3);
            WriteFloats(out, value + 3, 1);
        }
        else if ((flags & kStridedAddDefaultTangent) != 0)
            WriteFloats(out, defaultTangent, 4);
    }
}

const StridedTransformKernel* BuiltStridedKernels(StridedKernelChannels channels)
{
#if VELTO_SIMD_SSE2
    namespace kernels = TransformSSE2;
#elif VELTO_SIMD_NEON
    namespace kernels = TransformNEON;
#endif
#if VELTO_SIMD_SSE2 || VELTO_SIMD_NEON
    return channels == kStridedKernelXYZNT ? kernels::kTransformXYZNT
        : channels == kStridedKernelXYZN   ? kernels::kTransformXYZN
                                           : kernels::kTransformXYZ;
#else
    (void)channels;
    return nullptr;
#endif
}

const char* BuiltVertexKernelForm()
{
    return VELTO_SIMD_FORM_NAME;
}

void TransformVerticesStridedSIMD(uint8_t* destination, const Matrix4x4f& matrix, unsigned count, const uint8_t* source,
    int normalOffset, int tangentOffset, int stride, const uint8_t* copySource, int copyStride, int copyBytes,
    unsigned flags)
{
    const int copyWords = copySource != nullptr ? copyBytes / 4 : 0;
    // The kernels read the normal right after the position.
    const bool layoutFits = flags == 0 && copyWords < 6 && (copySource == nullptr || copyStride == stride)
        && !(tangentOffset >= 0 && normalOffset < 0) && (normalOffset < 0 || normalOffset == 12);
    const StridedTransformKernel* table = BuiltStridedKernels(tangentOffset >= 0 ? kStridedKernelXYZNT
            : normalOffset >= 0                                                  ? kStridedKernelXYZN
                                                                                 : kStridedKernelXYZ);
    if (!layoutFits || table == nullptr)
    {
        TransformVerticesStridedREF(destination, matrix, count, source, normalOffset, tangentOffset, stride, copySource,
            copyStride, copyBytes, flags);
        return;
    }
    table[copyWords](
        source, source + size_t(count) * stride, copySource, matrix.m_Data, destination, stride, tangentOffset);
}

void TransformSpriteVerticesREF(uint8_t* destination, const Matrix4x4f& matrix, unsigned byteCount,
    const SpriteVertex* source, uint32_t color, bool withNormal, bool withTangent)
{
    const float* m = matrix.m_Data;
    const float normal[3] = { -m[8], -m[9], -m[10] };
    const float tangent[4] = { m[0], m[1], m[2], -1.0f };
    const unsigned count = byteCount / sizeof(SpriteVertex);
    uint8_t* out = destination;
    for (unsigned v = 0; v < count; ++v)
    {
        float position[3];
        TransformPoint(m, source[v].pos.GetPtr(), position);
        WriteFloats(out, position, 3);
        if (withNormal)
            WriteFloats(out, normal, 3);
        memcpy(out, &color, 4);
        out += 4;
        WriteFloats(out, source[v].uv.GetPtr(), 2);
        if (withNormal && withTangent)
            WriteFloats(out, tangent, 4);
    }
}

namespace
{
// The plain form's kernels are the reference.
template<bool kNormal, bool kTangent>
void SpriteKernelREF(const SpriteVertex* begin, const SpriteVertex* end, const float* m, uint8_t* out, uint32_t color)
{
    Matrix4x4f matrix;
    memcpy(matrix.m_Data, m, sizeof(matrix.m_Data));
    TransformSpriteVerticesREF(
        out, matrix, unsigned((end - begin) * sizeof(SpriteVertex)), begin, color, kNormal, kNormal && kTangent);
}
} // namespace

SpriteTransformKernel BuiltSpriteKernel(bool withNormal, bool withTangent)
{
    const int variant = withNormal ? (withTangent ? 2 : 1) : 0;
#if VELTO_SIMD_SSE2
    return TransformSSE2::kTransformSprite[variant];
#elif VELTO_SIMD_NEON
    return TransformNEON::kTransformSprite[variant];
#else
    static const SpriteTransformKernel kReference[3]
        = { SpriteKernelREF<false, false>, SpriteKernelREF<true, false>, SpriteKernelREF<true, true> };
    return kReference[variant];
#endif
}

void TransformSpriteVerticesSIMD(uint8_t* destination, const Matrix4x4f& matrix, unsigned byteCount,
    const SpriteVertex* source, uint32_t color, bool withNormal, bool withTangent)
{
    const unsigned count = byteCount / sizeof(SpriteVertex);
    BuiltSpriteKernel(withNormal, withTangent)(source, source + count, matrix.m_Data, destination, color);
}
