// Math hot paths beside naive loops written here and beside the same work in glm with its SIMD
// paths on (the library a game developer would otherwise reach for), reported as ratios (engine
// time / reference time).

#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/GfxDevice/TransformVerticesStrided.h"
#include "Runtime/Meshes/Geometry/PlaneIntersection.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Meshes/Skinning/SkinMeshInfo.h"

#include <benchmark/benchmark.h>

#define GLM_FORCE_INTRINSICS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <xmmintrin.h>

namespace
{
Matrix4x4f MakeMatrix(float seed)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(seed, 2, 3), AxisAngleToQuaternion(Normalize(Vector3f(1, seed, 0.5f)), seed), Vector3f(1, 2, 3));
    return m;
}

void NaiveMultiply(const float* a, const float* b, float* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
}

void MatrixMultiply(benchmark::State& state)
{
    Matrix4x4f a = MakeMatrix(0.3f), b = MakeMatrix(0.7f), out;
    for (auto _ : state)
    {
        MultiplyMatrices4x4(&a, &b, &out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

void MatrixMultiplyReference(benchmark::State& state)
{
    Matrix4x4f a = MakeMatrix(0.3f), b = MakeMatrix(0.7f), out;
    for (auto _ : state)
    {
        NaiveMultiply(a.m_Data, b.m_Data, out.m_Data);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

glm::mat4 ToGlm(const Matrix4x4f& m)
{
    return glm::make_mat4(m.m_Data);
}

void MatrixMultiplyGlm(benchmark::State& state)
{
    const glm::mat4 a = ToGlm(MakeMatrix(0.3f)), b = ToGlm(MakeMatrix(0.7f));
    glm::mat4 out;
    for (auto _ : state)
    {
        out = a * b;
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

const int kPointCount = 1000000;

std::vector<Vector3f>& Points()
{
    static std::vector<Vector3f> points = []
    {
        std::vector<Vector3f> p(kPointCount);
        for (int i = 0; i < kPointCount; ++i)
            p[i] = Vector3f(float(i % 97), float(i % 89) * 0.5f, float(i % 83) * 0.25f);
        return p;
    }();
    return points;
}

void TransformPoints(benchmark::State& state)
{
    Matrix4x4f m = MakeMatrix(0.4f);
    std::vector<Vector3f> out(kPointCount);
    for (auto _ : state)
    {
        TransformPoints3x4(m, Points().data(), out.data(), kPointCount);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void TransformPointsReference(benchmark::State& state)
{
    Matrix4x4f m = MakeMatrix(0.4f);
    std::vector<Vector3f> out(kPointCount);
    for (auto _ : state)
    {
        const std::vector<Vector3f>& in = Points();
        for (int i = 0; i < kPointCount; ++i)
        {
            float v[4] = { in[i].x, in[i].y, in[i].z, 1.0f };
            float r[3];
            for (int row = 0; row < 3; ++row)
            {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += m.m_Data[k * 4 + row] * v[k];
                r[row] = sum;
            }
            out[i] = Vector3f(r[0], r[1], r[2]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void TransformPointsGlm(benchmark::State& state)
{
    const glm::mat4 m = ToGlm(MakeMatrix(0.4f));
    std::vector<Vector3f> out(kPointCount);
    for (auto _ : state)
    {
        const std::vector<Vector3f>& in = Points();
        for (int i = 0; i < kPointCount; ++i)
        {
            const glm::vec4 r = m * glm::vec4(in[i].x, in[i].y, in[i].z, 1.0f);
            out[i] = Vector3f(r.x, r.y, r.z);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void QuaternionRotate(benchmark::State& state)
{
    Quaternionf q = Normalize(Quaternionf(0.1f, 0.5f, -0.3f, 0.8f));
    Vector3f v(1, 2, 3);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(q);
        v = RotateVectorByQuat(q, v);
        benchmark::DoNotOptimize(v);
    }
}

// Reference: q * (v, 0) * conjugate(q) with two full quaternion products.
void QuaternionRotateReference(benchmark::State& state)
{
    Quaternionf q = Normalize(Quaternionf(0.1f, 0.5f, -0.3f, 0.8f));
    Vector3f v(1, 2, 3);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(q);
        Quaternionf r = (q * Quaternionf(v.x, v.y, v.z, 0.0f)) * Conjugate(q);
        v = Vector3f(r.x, r.y, r.z);
        benchmark::DoNotOptimize(v);
    }
}

void QuaternionRotateGlm(benchmark::State& state)
{
    const glm::quat q = glm::normalize(glm::quat(0.8f, 0.1f, 0.5f, -0.3f));
    glm::vec3 v(1, 2, 3);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(q);
        v = q * v;
        benchmark::DoNotOptimize(v);
    }
}

AnimationCurve MakeCurve()
{
    AnimationCurve curve;
    for (int i = 0; i < 32; ++i)
    {
        Keyframe key(float(i), float((i * 7) % 5));
        key.inSlope = key.outSlope = float(i % 3) - 1.0f;
        curve.AddKey(key);
    }
    return curve;
}

// Times that advance slowly, as a particle system or animation samples them.
const int kSampleCount = 4096;
float SampleTime(int i)
{
    return float(i) * (31.0f / kSampleCount);
}

void CurveEvaluateCached(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kSampleCount; ++i)
            sum += curve.Evaluate(SampleTime(i));
        benchmark::DoNotOptimize(sum);
    }
}

void CurveEvaluateUncached(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kSampleCount; ++i)
            sum += curve.EvaluateWithoutCache(SampleTime(i));
        benchmark::DoNotOptimize(sum);
    }
}

// Three keys from 0 to 1: the most a particle curve keeps in its two-segment polynomial form.
AnimationCurve MakeParticleCurve()
{
    AnimationCurve curve;
    const float values[3] = { 0.0f, 1.0f, 0.25f };
    for (int i = 0; i < 3; ++i)
    {
        Keyframe key(float(i) * 0.5f, values[i]);
        key.inSlope = key.outSlope = float(i % 2) - 0.5f;
        curve.AddKey(key);
    }
    return curve;
}

float ParticleSampleTime(int i)
{
    return float(i) * (1.0f / kSampleCount);
}

// Both particle curve runs store each value: summed, both measured the adds' chain, not the
// evaluation, and printed 1.00 whatever the evaluation cost.
void ParticleCurveEvaluateCached(benchmark::State& state)
{
    AnimationCurve curve = MakeParticleCurve();
    std::vector<float> values(kSampleCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kSampleCount; ++i)
            values[i] = curve.Evaluate(ParticleSampleTime(i));
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
}

void ParticleCurveEvaluateOptimized(benchmark::State& state)
{
    MinMaxCurve curve;
    curve.editorCurves.max = MakeParticleCurve();
    curve.SetMode(kMMCCurve);
    std::vector<float> values(kSampleCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kSampleCount; ++i)
            values[i] = Evaluate(curve, ParticleSampleTime(i), 0.5f);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
}

// Reference: linear search for the segment and a Hermite blend, every time.
void CurveEvaluateReference(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kSampleCount; ++i)
        {
            float t = SampleTime(i);
            int k = 0;
            while (k + 2 < curve.GetKeyCount() && curve.GetKey(k + 1).time <= t)
                ++k;
            sum += InterpolateKeyframe(curve.GetKey(k), curve.GetKey(k + 1), t);
        }
        benchmark::DoNotOptimize(sum);
    }
}

// A mesh's vertices through the strided kernels: position, normal and two copied words (a texture
// coordinate) per 32-byte vertex, 65,000 of them.
const unsigned kStridedVertices = 65000;
const int kStridedStride = 32;

const std::vector<uint8_t>& StridedSource()
{
    static std::vector<uint8_t> s_Source = []
    {
        std::vector<uint8_t> bytes(size_t(kStridedVertices) * kStridedStride);
        for (size_t i = 0; i < bytes.size() / 4; ++i)
        {
            const float value = 0.001f * float(i % 4099);
            memcpy(bytes.data() + 4 * i, &value, 4);
        }
        return bytes;
    }();
    return s_Source;
}

template<bool kSimd>
void TransformStrided(benchmark::State& state)
{
    const Matrix4x4f m = MakeMatrix(0.5f);
    const std::vector<uint8_t>& source = StridedSource();
    std::vector<uint8_t> out(size_t(kStridedVertices) * kStridedStride);
    for (auto _ : state)
    {
        if (kSimd)
            TransformVerticesStridedSIMD(out.data(), m, kStridedVertices, source.data(), 12, -1, kStridedStride,
                source.data() + 24, kStridedStride, 8, 0);
        else
            TransformVerticesStridedREF(out.data(), m, kStridedVertices, source.data(), 12, -1, kStridedStride,
                source.data() + 24, kStridedStride, 8, 0);
        benchmark::DoNotOptimize(out.data());
    }
}

void TransformVerticesSIMD(benchmark::State& state)
{
    TransformStrided<true>(state);
}

void TransformVerticesReference(benchmark::State& state)
{
    TransformStrided<false>(state);
}

// Skinning 65,000 vertices of position, normal and tangent by four bones: the SSE2 kernels, the
// general path, and a copy of the bytes they write.
const int kSkinBenchmarkVertices = 65000;
const int kSkinBenchmarkBones = 32;
const int kSkinBenchmarkStride = 40;

struct SkinBenchmarkData
{
    std::vector<float> in;
    std::vector<float> out;
    std::vector<BoneInfluence> skin;
    SkinMeshInfo* info;

    SkinBenchmarkData()
        : in(size_t(kSkinBenchmarkVertices) * kSkinBenchmarkStride / 4)
        , out(in.size())
        , skin(kSkinBenchmarkVertices)
        , info(SkinMeshInfo::Allocate(kSkinBenchmarkBones, 0))
    {
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = float(i % 97) * 0.01f;
        for (int v = 0; v < kSkinBenchmarkVertices; ++v)
            for (int s = 0; s < 4; ++s)
            {
                skin[size_t(v)].weight[s] = 0.25f;
                skin[size_t(v)].boneIndex[s] = (v + 7 * s) % kSkinBenchmarkBones;
            }
        for (int b = 0; b < kSkinBenchmarkBones; ++b)
            info->cachedPose[b] = MakeMatrix(0.01f * float(b));
        info->freeAfterJob = false;
        info->bonesPerVertex = 4;
        info->compactSkin = skin.data();
        info->inVertices = in.data();
        info->outVertices = out.data();
        info->inStride = info->outStride = kSkinBenchmarkStride;
        info->normalOffset = 12;
        info->tangentOffset = 24;
        info->skinNormals = info->skinTangents = true;
        info->vertexCount = kSkinBenchmarkVertices;
    }
    ~SkinBenchmarkData() { SkinMeshInfo::Deallocate(info); }
};

void SkinningSSE2(benchmark::State& state)
{
    SkinBenchmarkData data;
    for (auto _ : state)
    {
        SkinMeshOptimizedMobile(*data.info);
        benchmark::ClobberMemory();
    }
}

void SkinningGeneral(benchmark::State& state)
{
    SkinBenchmarkData data;
    for (auto _ : state)
    {
        SkinMeshMathLib(*data.info);
        benchmark::ClobberMemory();
    }
}

void SkinningCopyReference(benchmark::State& state)
{
    SkinBenchmarkData data;
    for (auto _ : state)
    {
        memcpy(data.out.data(), data.in.data(), data.in.size() * sizeof(float));
        benchmark::ClobberMemory();
    }
}

// 100,000 boxes against six frustum planes: the packed four-plane test beside the scalar one.
const int kPlaneBenchmarkBoxes = 100000;

struct PlaneBenchmarkData
{
    Plane planes[6];
    PlaneLanes packed[8];
    int packedCount;
    std::vector<AABB> boxes;

    PlaneBenchmarkData()
        : boxes(kPlaneBenchmarkBoxes)
    {
        const Vector3f normals[6] = { Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0),
            Vector3f(0, 0, 1), Vector3f(0, 0, -1) };
        for (int i = 0; i < 6; ++i)
            planes[i] = Plane(normals[i], 50.0f);
        packedCount = PrepareOptimizedPlanes(planes, 6, packed);
        for (int i = 0; i < kPlaneBenchmarkBoxes; ++i)
            boxes[size_t(i)] = AABB(
                Vector3f(float(i % 200) - 100.0f, float(i % 130) - 65.0f, float(i % 170) - 85.0f), Vector3f(1, 2, 1));
    }
};

void PlaneTestPacked(benchmark::State& state)
{
    PlaneBenchmarkData data;
    for (auto _ : state)
    {
        int inside = 0;
        for (const AABB& box : data.boxes)
            inside += IntersectAABBPlaneBoundsOptimized(box, data.packed, data.packedCount);
        benchmark::DoNotOptimize(inside);
    }
}

void PlaneTestScalar(benchmark::State& state)
{
    PlaneBenchmarkData data;
    for (auto _ : state)
    {
        int inside = 0;
        for (const AABB& box : data.boxes)
            inside += IntersectAABBPlaneBounds(box, data.planes, 6);
        benchmark::DoNotOptimize(inside);
    }
}

// 1M vectors normalised, and the reciprocal square roots of their squared lengths: the engine's
// correctly rounded division and square root beside the estimate refined by two Newton steps, the
// form the exact one replaced (it differs between processor makers). Bound 1.3.
const int kNormalizeVectors = 1 << 20;

struct NormalizeBenchmarkData
{
    std::vector<math::_float4> in;
    std::vector<math::_float4> out;

    NormalizeBenchmarkData()
        : in(kNormalizeVectors)
        , out(kNormalizeVectors)
    {
        for (int i = 0; i < kNormalizeVectors; ++i)
            in[size_t(i)] = math::_float4(float(i % 97) - 48.5f, float(i % 89) * 0.25f, 1.0f + float(i % 13), 0.5f);
    }
};

__m128 EstimateRsqrt(__m128 a)
{
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 three = _mm_set1_ps(3.0f);
    __m128 r = _mm_rsqrt_ps(a);
    r = _mm_mul_ps(_mm_mul_ps(half, r), _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(a, r), r)));
    return _mm_mul_ps(_mm_mul_ps(half, r), _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(a, r), r)));
}

void NormalizeExact(benchmark::State& state)
{
    NormalizeBenchmarkData data;
    for (auto _ : state)
    {
        for (int i = 0; i < kNormalizeVectors; ++i)
            data.out[size_t(i)] = math::normalize(data.in[size_t(i)]);
        benchmark::ClobberMemory();
    }
}

void NormalizeEstimate(benchmark::State& state)
{
    NormalizeBenchmarkData data;
    for (auto _ : state)
    {
        for (int i = 0; i < kNormalizeVectors; ++i)
        {
            const __m128 value = data.in[size_t(i)].Load();
            data.out[size_t(i)] = math::_float4(_mm_mul_ps(value, EstimateRsqrt(math::dotLanes(value, value))));
        }
        benchmark::ClobberMemory();
    }
}

void RsqrtExact(benchmark::State& state)
{
    NormalizeBenchmarkData data;
    for (auto _ : state)
    {
        for (int i = 0; i < kNormalizeVectors; ++i)
            data.out[size_t(i)] = math::_float4(math::rsqrtLanes(data.in[size_t(i)].Load()));
        benchmark::ClobberMemory();
    }
}

// The least an exact result on every processor costs: one correctly rounded square root and one
// division per vector, written with the instructions themselves.
void NormalizeExactFloor(benchmark::State& state)
{
    NormalizeBenchmarkData data;
    for (auto _ : state)
    {
        for (int i = 0; i < kNormalizeVectors; ++i)
        {
            const __m128 value = data.in[size_t(i)].Load();
            __m128 dot = _mm_mul_ps(value, value);
            dot = _mm_add_ps(dot, _mm_shuffle_ps(dot, dot, _MM_SHUFFLE(2, 3, 0, 1)));
            dot = _mm_add_ps(dot, _mm_shuffle_ps(dot, dot, _MM_SHUFFLE(1, 0, 3, 2)));
            data.out[size_t(i)] = math::_float4(_mm_div_ps(value, _mm_sqrt_ps(dot)));
        }
        benchmark::ClobberMemory();
    }
}

void RsqrtExactFloor(benchmark::State& state)
{
    NormalizeBenchmarkData data;
    const __m128 one = _mm_set1_ps(1.0f);
    for (auto _ : state)
    {
        for (int i = 0; i < kNormalizeVectors; ++i)
            data.out[size_t(i)] = math::_float4(_mm_div_ps(one, _mm_sqrt_ps(data.in[size_t(i)].Load())));
        benchmark::ClobberMemory();
    }
}

void RsqrtEstimate(benchmark::State& state)
{
    NormalizeBenchmarkData data;
    for (auto _ : state)
    {
        for (int i = 0; i < kNormalizeVectors; ++i)
            data.out[size_t(i)] = math::_float4(EstimateRsqrt(data.in[size_t(i)].Load()));
        benchmark::ClobberMemory();
    }
}

// Each measurement's ratio to its reference.
void PrintRatios(const RatioReporter& reporter)
{
    // The third entry says what the reference leaves out, when it is a bound rather than the same work.
    const char* pairs[][3] = { { "MatrixMultiply", "MatrixMultiplyReference" },
        { "MatrixMultiply", "MatrixMultiplyGlm" }, { "TransformPoints", "TransformPointsReference" },
        { "TransformPoints", "TransformPointsGlm" }, { "QuaternionRotate", "QuaternionRotateReference" },
        { "QuaternionRotate", "QuaternionRotateGlm" }, { "CurveEvaluateCached", "CurveEvaluateReference" },
        { "CurveEvaluateUncached", "CurveEvaluateReference" },
        { "TransformVerticesSIMD", "TransformVerticesReference" }, { "SkinningSSE2", "SkinningGeneral" },
        { "SkinningSSE2", "SkinningCopyReference", "a copy of the vertices: nothing skinned" },
        { "PlaneTestPacked", "PlaneTestScalar" } };
    for (const auto& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[0], pair[1], ratio))
            std::printf(
                "ratio %-24s %s of %s%s\n", pair[0], ratio.Text().c_str(), pair[1], ReferenceDiffers(pair[2]).c_str());
    }
    // The per-particle form must cost no more than the cached curve of the same keys.
    const double kOptimizedCurveBound = 1.0;
    RatioSummary curveRatio;
    if (reporter.Ratio("ParticleCurveEvaluateOptimized", "ParticleCurveEvaluateCached", curveRatio))
        std::printf("ratio %-24s %s of %s, %.2f of bound %.1f\n", "ParticleCurveEvaluateOptimized",
            curveRatio.Text().c_str(), "ParticleCurveEvaluateCached", curveRatio.median / kOptimizedCurveBound,
            kOptimizedCurveBound);
    const char* bounded[][2] = { { "NormalizeExact", "NormalizeEstimate" } };
    const double kExactBound = 1.3;
    for (const auto& pair : bounded)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[0], pair[1], ratio))
            std::printf("ratio %-24s %s of %s, %.2f of bound %.1f%s\n", pair[0], ratio.Text().c_str(), pair[1],
                ratio.median / kExactBound, kExactBound,
                RatioNote("reference differs", "the processor's estimate refined twice: other bits on another make")
                    .c_str());
        RatioSummary floor;
        const std::string floorName = std::string(pair[0]) + "Floor";
        if (reporter.Ratio(pair[0], floorName.c_str(), floor))
            std::printf("ratio %-24s %s of %s (floor: the square root and division alone)\n", pair[0],
                floor.Text().c_str(), floorName.c_str());
    }
    // The reciprocal square root is the square root and the division themselves: the estimate
    // leaves out the correct rounding the engine gives on every processor, so the exact form is
    // bounded against the same two instructions written by hand, and the estimate bounds nothing.
    const double kRsqrtFloorBound = 1.1;
    RatioSummary rsqrtFloor;
    if (reporter.Ratio("RsqrtExact", "RsqrtExactFloor", rsqrtFloor))
        std::printf("ratio %-24s %s of %s, %.2f of bound %.1f%s\n", "RsqrtExact", rsqrtFloor.Text().c_str(),
            "RsqrtExactFloor", rsqrtFloor.median / kRsqrtFloorBound, kRsqrtFloorBound,
            RatioNote("floor", "the correctly rounded square root and division alone").c_str());
    RatioSummary rsqrtEstimate;
    if (reporter.Ratio("RsqrtExact", "RsqrtEstimate", rsqrtEstimate))
        std::printf("ratio %-24s %s of %s, no bound%s\n", "RsqrtExact", rsqrtEstimate.Text().c_str(), "RsqrtEstimate",
            ReferenceDiffers("the processor's estimate refined twice: other bits on another make, not correctly "
                             "rounded")
                .c_str());
}
} // namespace

BENCHMARK(MatrixMultiply);
BENCHMARK(MatrixMultiplyReference);
BENCHMARK(MatrixMultiplyGlm);
BENCHMARK(TransformPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(TransformPointsReference)->Unit(benchmark::kMillisecond);
BENCHMARK(TransformPointsGlm)->Unit(benchmark::kMillisecond);
BENCHMARK(TransformVerticesSIMD)->Unit(benchmark::kMillisecond);
BENCHMARK(TransformVerticesReference)->Unit(benchmark::kMillisecond);
BENCHMARK(QuaternionRotate);
BENCHMARK(QuaternionRotateReference);
BENCHMARK(QuaternionRotateGlm);
BENCHMARK(CurveEvaluateCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(CurveEvaluateUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(CurveEvaluateReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticleCurveEvaluateCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticleCurveEvaluateOptimized)->Unit(benchmark::kMicrosecond);
BENCHMARK(SkinningSSE2)->Unit(benchmark::kMillisecond);
BENCHMARK(SkinningGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(SkinningCopyReference)->Unit(benchmark::kMillisecond);
BENCHMARK(PlaneTestPacked)->Unit(benchmark::kMillisecond);
BENCHMARK(PlaneTestScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(NormalizeExact)->Unit(benchmark::kMillisecond);
BENCHMARK(NormalizeExactFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(NormalizeEstimate)->Unit(benchmark::kMillisecond);
BENCHMARK(RsqrtExact)->Unit(benchmark::kMillisecond);
BENCHMARK(RsqrtExactFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(RsqrtEstimate)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
