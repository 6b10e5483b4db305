#include "Modules/ParticleSystem/ParticleSystemVertexGeneration.h"

#include "Modules/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Core/Math/Simd/Lanes.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Runtime/Meshes/Mesh/VertexLayouts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const float kQuarterPi = 0.7853981f;
// The per-corner steps below are forced inline: each generator's loop is the place that pays for them.

Matrix3x3f MultiplyBasis(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    return out;
}

// The alignment's axes with its rows scaled by the emitter scale's x, z and y.
Matrix3x3f ScaledBasis(const Matrix4x4f& alignment, const Vector3f& scale)
{
    Matrix3x3f basis(alignment);
    const float rowScale[3] = { scale.x, scale.z, scale.y };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            basis.Get(r, c) *= rowScale[r];
    return basis;
}

const Matrix4x4f& AlignmentOf(const ParticleSystemTempData& temp, int alignment)
{
    switch (ClampedParticleEnum(alignment, kRenderSpaceCount))
    {
    case kRenderSpaceWorld:
        return Matrix4x4f::identity;
    case kRenderSpaceLocal:
        return temp.emitterRotation;
    default:
        return temp.cameraToWorld;
    }
}

// Half the drawn size after the camera's limits at depth z; a negative minimum (a particle behind
// a perspective camera) collapses it to a point.
__attribute__((always_inline)) inline float LimitedHalfSize(const ParticleSystemTempData& temp, float z, float size)
{
    const float minimum = temp.orthographicSizeFactor[0] + z * temp.perspectiveSizeFactor[0];
    const float maximum = temp.orthographicSizeFactor[1] + z * temp.perspectiveSizeFactor[1];
    float half = minimum < 0.0f ? 0.0f : std::max(size, minimum) * 0.5f;
    if (maximum >= 0.0f && maximum * 0.5f < half)
        half = maximum * 0.5f;
    return half;
}

__attribute__((always_inline)) inline float CameraDepth(const ParticleSystemTempData& temp, const Vector3f& position)
{
    const Matrix4x4f& m = temp.localToCamera;
    return m.Get(2, 0) * position.x + m.Get(2, 1) * position.y + m.Get(2, 2) * position.z + m.Get(2, 3);
}

// The tile a sheet position falls in, and the blend towards the next one. Positions outside the
// sheet (or not numbers) are held at its ends rather than converted undefined.
inline unsigned SheetTile(const ParticleSystemTempData& temp, float sheetIndex, float& blend)
{
    float f = sheetIndex * temp.numTiles;
    if (!(f >= 0.0f))
        f = 0.0f;
    if (f > temp.numTiles)
        f = temp.numTiles;
    const unsigned tile = static_cast<unsigned>(f);
    blend = f - static_cast<float>(tile);
    return tile;
}

// Texture coordinates of the four corners in the current and the next sheet frame.
struct CornerUVs
{
    Vector2f current[4];
    Vector2f next[4];
    float blend;
};

inline void TileCorners(const ParticleSystemTempData& temp, unsigned tile, Vector2f* corners)
{
    const Vector2f lowLeft = ParticleSheetTileCorner(temp, tile);
    corners[0] = Vector2f(lowLeft.x, lowLeft.y + temp.invTilesY);
    corners[1] = Vector2f(lowLeft.x + temp.invTilesX, lowLeft.y + temp.invTilesY);
    corners[2] = Vector2f(lowLeft.x + temp.invTilesX, lowLeft.y);
    corners[3] = lowLeft;
}

const CornerUVs kPlainCornerUVs = { { Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0) },
    { Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0) }, 0.0f };

// Without sheet frames every particle shares the plain corners; otherwise they are written to own.
inline const CornerUVs& CornerUVsOf(const ParticleSystemTempData& temp,
    const ParticleSystemParticlesTempData& particlesTemp, unsigned i, CornerUVs& own)
{
    if (!temp.hasSheetIndex)
        return kPlainCornerUVs;
    const unsigned tile = SheetTile(temp, particlesTemp.sheetIndex[i], own.blend);
    TileCorners(temp, tile, own.current);
    TileCorners(temp, tile + 1, own.next);
    return own;
}

__attribute__((always_inline)) inline void WriteQuad(ParticleBillboardVertex* out, const Vector3f* positions,
    const Vector3f* normals, ColorRGBA32 color, const CornerUVs& uvs)
{
    for (int k = 0; k < 4; ++k)
    {
        ParticleBillboardVertex& vertex = out[k];
        vertex.position = positions[k];
        vertex.normal = normals[k];
        vertex.color = color;
        vertex.uv = uvs.current[k];
        vertex.tangent[0] = uvs.next[k].x;
        vertex.tangent[1] = uvs.next[k].y;
        vertex.tangent[2] = uvs.blend;
        vertex.tangent[3] = 0.0f;
    }
}

// Normals of corners 0..3 from the offsets of corners 0 and 1; 2 and 3 lie opposite them. The two
// offsets of a square quad have one length, which is then inverted once.
__attribute__((always_inline)) inline void CornerNormals(
    const ParticleSystemTempData& temp, const Vector3f& o0, const Vector3f& o1, Vector3f* normals)
{
    const float squared0 = Dot(o0, o0);
    const float squared1 = Dot(o1, o1);
    const float inverse0 = FastInvSqrt(squared0);
    const float inverse1 = squared1 == squared0 ? inverse0 : FastInvSqrt(squared1);
    const Vector3f na = o0 * inverse0 * temp.cornerNormalWeight;
    const Vector3f nb = o1 * inverse1 * temp.cornerNormalWeight;
    normals[0] = temp.baseNormal + na;
    normals[1] = temp.baseNormal + nb;
    normals[2] = temp.baseNormal - na;
    normals[3] = temp.baseNormal - nb;
}

// The shared per-particle values of every billboard-type member.
struct BillboardParticle
{
    Vector3f world;
    float size;
    float half;
    const CornerUVs* uvs;
    CornerUVs ownUVs;
};

__attribute__((always_inline)) inline void ReadBillboardParticle(const ParticleSystemTempData& temp,
    const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particlesTemp, unsigned i,
    BillboardParticle& p)
{
    const Vector3f& position = particles.position[i];
    p.world = temp.localToWorld.MultiplyPoint3(position);
    p.size = particlesTemp.size[i];
    p.half = LimitedHalfSize(temp, CameraDepth(temp, position), p.size);
    p.uvs = &CornerUVsOf(temp, particlesTemp, i, p.ownUVs);
}

enum BillboardRotation
{
    kRotateZ,
    kRotateZShared,
    kRotate3D,
    kRotate3DShared
};

// The columns of B x R, where R maps (a, b, 0) to (a cos r + b sin r, b cos r - a sin r, 0), or
// is the 3D rotation by the negated angles.
template<int kRotation>
inline void RotatedBasis(
    const Matrix3x3f& basis, const ParticleSystemParticles& particles, unsigned i, Vector3f* columns)
{
    if (kRotation == kRotate3D || kRotation == kRotate3DShared)
    {
        Matrix3x3f rotation;
        EulerToMatrix(Vector3f(-particles.rotationX[i], -particles.rotationY[i], -particles.rotation[i]), rotation);
        const Matrix3x3f m = MultiplyBasis(basis, rotation);
        for (int c = 0; c < 3; ++c)
            columns[c] = m.GetColumn(c);
        return;
    }
    const float r = particles.rotation[i];
    const float c = std::cos(r);
    const float s = std::sin(r);
    const Vector3f b0 = basis.GetColumn(0);
    const Vector3f b1 = basis.GetColumn(1);
    columns[0] = b0 * c - b1 * s;
    columns[1] = b0 * s + b1 * c;
    columns[2] = basis.GetColumn(2);
}

namespace lanes = math::lanes;

// Where mask is set, a; elsewhere b.
inline lanes::Register Select(lanes::Register mask, lanes::Register a, lanes::Register b)
{
    return lanes::bitOr(lanes::bitAnd(mask, a), lanes::bitAndNot(mask, b));
}

// A vector of four particles, one a lane.
struct LaneVector
{
    lanes::Register x, y, z;
};

inline LaneVector LaneAdd(const LaneVector& a, const LaneVector& b)
{
    return { lanes::add(a.x, b.x), lanes::add(a.y, b.y), lanes::add(a.z, b.z) };
}

inline LaneVector LaneSub(const LaneVector& a, const LaneVector& b)
{
    return { lanes::sub(a.x, b.x), lanes::sub(a.y, b.y), lanes::sub(a.z, b.z) };
}

inline LaneVector LaneScale(const LaneVector& v, lanes::Register s)
{
    return { lanes::mul(v.x, s), lanes::mul(v.y, s), lanes::mul(v.z, s) };
}

inline LaneVector LaneSplat(const Vector3f& v)
{
    return { lanes::splat(v.x), lanes::splat(v.y), lanes::splat(v.z) };
}

// Dot(v, v) in its order: y first.
inline lanes::Register LaneSquared(const LaneVector& v)
{
    return lanes::add(lanes::add(lanes::mul(v.y, v.y), lanes::mul(v.x, v.x)), lanes::mul(v.z, v.z));
}

// FastInvSqrt lane by lane: 0 for 0.
inline lanes::Register LaneInvSqrt(lanes::Register x)
{
    const lanes::Register zero = lanes::zero();
    return lanes::bitAndNot(lanes::equal(x, zero), lanes::div(lanes::splat(1.0f), lanes::sqrt(x)));
}

// LimitedHalfSize lane by lane.
inline lanes::Register LaneLimitedHalfSize(const ParticleSystemTempData& temp, lanes::Register z, lanes::Register size)
{
    const lanes::Register zero = lanes::zero();
    const lanes::Register half = lanes::splat(0.5f);
    const lanes::Register minimum = lanes::add(
        lanes::splat(temp.orthographicSizeFactor[0]), lanes::mul(z, lanes::splat(temp.perspectiveSizeFactor[0])));
    const lanes::Register maximum = lanes::add(
        lanes::splat(temp.orthographicSizeFactor[1]), lanes::mul(z, lanes::splat(temp.perspectiveSizeFactor[1])));
    // std::max(size, minimum) takes minimum only when size < minimum.
    const lanes::Register larger = Select(lanes::greater(minimum, size), minimum, size);
    const lanes::Register limited = lanes::bitAndNot(lanes::greater(zero, minimum), lanes::mul(larger, half));
    const lanes::Register maximumHalf = lanes::mul(maximum, half);
    const lanes::Register capped = lanes::bitAnd(
        lanes::bitOr(lanes::greater(maximum, zero), lanes::equal(maximum, zero)), lanes::greater(limited, maximumHalf));
    return Select(capped, maximumHalf, limited);
}

// Four facing quads turned about their own z, without pivot or sheet frames: the one-particle
// step's operations in its order, a particle a lane, so each corner comes out the same bits. The
// library gives the sines and cosines, one particle at a time as there.
void GenerateFacingFour(const ParticleSystemTempData& temp, const Matrix3x3f& basis,
    const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particlesTemp, unsigned i,
    ParticleBillboardVertex* out)
{
    const Vector3f* p = particles.position.data() + i;
    const LaneVector position = { lanes::set(p[0].x, p[1].x, p[2].x, p[3].x),
        lanes::set(p[0].y, p[1].y, p[2].y, p[3].y), lanes::set(p[0].z, p[1].z, p[2].z, p[3].z) };
    const float* sizes = particlesTemp.size.data() + i;
    const lanes::Register size = lanes::set(sizes[0], sizes[1], sizes[2], sizes[3]);
    float cosines[4], sines[4];
    for (int j = 0; j < 4; ++j)
    {
        const float r = particles.rotation[i + j];
        cosines[j] = std::cos(r);
        sines[j] = std::sin(r);
    }
    const lanes::Register c = lanes::load(cosines);
    const lanes::Register s = lanes::load(sines);

    const Matrix4x4f& m = temp.localToWorld;
    const auto row = [&position](const Matrix4x4f& matrix, int r)
    {
        return lanes::add(lanes::add(lanes::add(lanes::mul(lanes::splat(matrix.Get(r, 0)), position.x),
                                         lanes::mul(lanes::splat(matrix.Get(r, 1)), position.y)),
                              lanes::mul(lanes::splat(matrix.Get(r, 2)), position.z)),
            lanes::splat(matrix.Get(r, 3)));
    };
    const LaneVector world = { row(m, 0), row(m, 1), row(m, 2) };
    const lanes::Register halfSize = LaneLimitedHalfSize(temp, row(temp.localToCamera, 2), size);

    const LaneVector b0 = LaneSplat(basis.GetColumn(0));
    const LaneVector b1 = LaneSplat(basis.GetColumn(1));
    const LaneVector column0 = LaneSub(LaneScale(b0, c), LaneScale(b1, s));
    const LaneVector column1 = LaneAdd(LaneScale(b0, s), LaneScale(b1, c));
    const LaneVector right = LaneScale(column0, halfSize);
    const LaneVector up = LaneScale(column1, halfSize);
    const LaneVector none = { lanes::zero(), lanes::zero(), lanes::zero() };
    const LaneVector offsets[4]
        = { LaneSub(up, right), LaneAdd(up, right), LaneSub(right, up), LaneSub(LaneSub(none, right), up) };

    const lanes::Register weight = lanes::splat(temp.cornerNormalWeight);
    const LaneVector na = LaneScale(LaneScale(offsets[0], LaneInvSqrt(LaneSquared(offsets[0]))), weight);
    const LaneVector nb = LaneScale(LaneScale(offsets[1], LaneInvSqrt(LaneSquared(offsets[1]))), weight);
    const LaneVector base = LaneSplat(temp.baseNormal);
    const LaneVector normals[4] = { LaneAdd(base, na), LaneAdd(base, nb), LaneSub(base, na), LaneSub(base, nb) };

    // Corner k's position and normal, x, y, z, for the four particles.
    float corners[4][6][4];
    for (int k = 0; k < 4; ++k)
    {
        const LaneVector cornerPosition = LaneAdd(world, offsets[k]);
        const lanes::Register channels[6]
            = { cornerPosition.x, cornerPosition.y, cornerPosition.z, normals[k].x, normals[k].y, normals[k].z };
        for (int channel = 0; channel < 6; ++channel)
            lanes::store(corners[k][channel], channels[channel]);
    }
    for (int j = 0; j < 4; ++j)
    {
        Vector3f cornerPositions[4], cornerNormals[4];
        for (int k = 0; k < 4; ++k)
        {
            cornerPositions[k] = Vector3f(corners[k][0][j], corners[k][1][j], corners[k][2][j]);
            cornerNormals[k] = Vector3f(corners[k][3][j], corners[k][4][j], corners[k][5][j]);
        }
        WriteQuad(out + (i + j) * 4, cornerPositions, cornerNormals, particlesTemp.color[i + j], kPlainCornerUVs);
    }
}

template<bool kPivot, int kRotation>
void GenerateFacing(const ParticleSystemTempData& temp, const ParticleSystemRendererData& renderer,
    const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particlesTemp, unsigned count,
    ParticleBillboardVertex* out)
{
    const Matrix3x3f basis = ScaledBasis(AlignmentOf(temp, renderer.renderAlignment), temp.emitterScale);
    const Vector3f pivot(renderer.pivot.x, -renderer.pivot.y, renderer.pivot.z);
    const bool shared = kRotation == kRotateZShared || kRotation == kRotate3DShared;
    Vector3f sharedColumns[3];
    if (shared && count != 0)
        RotatedBasis<kRotation>(basis, particles, 0, sharedColumns);
    Vector3f own[3];
    unsigned i = 0;
    if (!kPivot && kRotation == kRotateZ && !temp.hasSheetIndex)
        for (; i + 4 <= count; i += 4)
            GenerateFacingFour(temp, basis, particles, particlesTemp, i, out);
    for (; i < count; ++i)
    {
        BillboardParticle p;
        ReadBillboardParticle(temp, particles, particlesTemp, i, p);
        if (!shared)
            RotatedBasis<kRotation>(basis, particles, i, own);
        const Vector3f* m = shared ? sharedColumns : own;
        const Vector3f right = m[0] * p.half;
        const Vector3f up = m[1] * p.half;
        Vector3f offsets[4] = { up - right, up + right, right - up, Vector3f(0, 0, 0) - right - up };
        if (kPivot)
        {
            const Vector3f centre = m[0] * (pivot.x * p.size) + m[1] * (pivot.y * p.size) + m[2] * (pivot.z * p.size);
            for (Vector3f& offset : offsets)
                offset += centre;
        }
        Vector3f positions[4];
        for (int k = 0; k < 4; ++k)
            positions[k] = p.world + offsets[k];
        Vector3f normals[4];
        CornerNormals(temp, offsets[0], offsets[1], normals);
        WriteQuad(out + i * 4, positions, normals, particlesTemp.color[i], *p.uvs);
    }
}

// Horizontal and vertical billboards: the corners on the rotated diagonals of the spans. A pivot
// moves the quad along its own rotated axes, so a zero pivot gives the unpivoted corners.
template<bool kPivot>
void GenerateFixed(const ParticleSystemTempData& temp, const ParticleSystemRendererData& renderer,
    const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particlesTemp, unsigned count,
    ParticleBillboardVertex* out)
{
    const Matrix3x3f basis = ScaledBasis(temp.cameraToWorld, temp.emitterScale);
    const Vector3f& x = temp.xSpan;
    const Vector3f& y = temp.ySpan;
    for (unsigned i = 0; i < count; ++i)
    {
        BillboardParticle p;
        ReadBillboardParticle(temp, particles, particlesTemp, i, p);
        const float a = particles.rotation[i] + kQuarterPi;
        const float c = std::cos(a);
        const float s = std::sin(a);
        const Vector3f o0 = basis.MultiplyVector3(x * (p.half * c) + y * (p.half * s));
        const Vector3f o1 = basis.MultiplyVector3(y * (p.half * c) - x * (p.half * s));
        Vector3f shift(0, 0, 0);
        if (kPivot)
        {
            const float r = particles.rotation[i];
            const float cr = std::cos(r);
            const float sr = std::sin(r);
            const float px = renderer.pivot.x * p.size;
            const float py = -renderer.pivot.y * p.size;
            const Vector3f local
                = (x * cr + y * sr) * px + (y * cr - x * sr) * py + Vector3f(0.0f, 0.0f, renderer.pivot.z * p.size);
            shift = basis.MultiplyVector3(local);
        }
        const Vector3f positions[4]
            = { p.world + shift + o0, p.world + shift + o1, p.world + shift - o0, p.world + shift - o1 };
        Vector3f normals[4];
        CornerNormals(temp, o0, o1, normals);
        WriteQuad(out + i * 4, positions, normals, particlesTemp.color[i], *p.uvs);
    }
}

Vector2f NormalizeFast2D(float x, float y)
{
    return NormalizeFast(Vector2f(x, y));
}

template<bool kPivot>
void GenerateStretched(const ParticleSystemTempData& temp, const ParticleSystemRendererData& renderer,
    const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particlesTemp, unsigned count,
    ParticleBillboardVertex* out)
{
    const Matrix4x4f& cameraToWorld = temp.cameraToWorld;
    const Matrix4x4f& worldToCamera = temp.worldToCamera;
    const Matrix3x3f basis = ScaledBasis(cameraToWorld, temp.emitterScale);
    const Vector3f cameraVelocity = temp.cameraVelocity * renderer.cameraVelocityScale;
    for (unsigned i = 0; i < count; ++i)
    {
        BillboardParticle p;
        ReadBillboardParticle(temp, particles, particlesTemp, i, p);
        const Vector3f v = temp.localToCamera.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i])
            - cameraVelocity;
        const Vector3f inCamera = worldToCamera.MultiplyPoint3(p.world);
        const float speedSquared = Dot(v, v);
        const float q = speedSquared > Vector3f::epsilon ? FastInvSqrt(speedSquared) : 0.0f;
        const Vector3f stretch = v * (renderer.velocityScale + q * renderer.lengthScale * p.size);
        const Vector3f tail = inCamera - stretch;
        const Vector3f tailWorld = cameraToWorld.MultiplyPoint3(tail);
        const Vector3f across = Cross(tail, inCamera);
        const Vector2f width = NormalizeFast2D(across.x, across.y);
        const Vector3f o = basis.MultiplyVector3(Vector3f(p.half * width.x, p.half * width.y, 0.0f));
        Vector3f shift(0, 0, 0);
        if (kPivot)
        {
            const Vector2f along = NormalizeFast2D(v.x, v.y);
            const float px = renderer.pivot.x * p.size;
            const float py = renderer.pivot.y * p.size;
            shift = basis.MultiplyVector3(
                Vector3f(px * width.x + py * along.x, px * width.y + py * along.y, renderer.pivot.z * p.size));
        }
        const Vector3f positions[4]
            = { p.world + o + shift, tailWorld + o + shift, tailWorld - o + shift, p.world - o + shift };
        const Vector3f n = NormalizeFast(o) * temp.cornerNormalWeight;
        const Vector3f normals[4]
            = { temp.baseNormal + n, temp.baseNormal + n, temp.baseNormal - n, temp.baseNormal - n };
        WriteQuad(out + i * 4, positions, normals, particlesTemp.color[i], *p.uvs);
    }
}

typedef void (*BillboardGenerator)(const ParticleSystemTempData&, const ParticleSystemRendererData&,
    const ParticleSystemParticles&, const ParticleSystemParticlesTempData&, unsigned, ParticleBillboardVertex*);

BillboardGenerator PickBillboardGenerator(int mode, bool pivot, bool rotation3D, bool sameRotation)
{
    static const BillboardGenerator kFacing[2][4] = {
        { &GenerateFacing<false, kRotateZ>, &GenerateFacing<false, kRotateZShared>, &GenerateFacing<false, kRotate3D>,
            &GenerateFacing<false, kRotate3DShared> },
        { &GenerateFacing<true, kRotateZ>, &GenerateFacing<true, kRotateZShared>, &GenerateFacing<true, kRotate3D>,
            &GenerateFacing<true, kRotate3DShared> },
    };
    switch (mode)
    {
    case kSRMStretch3D:
        return pivot ? &GenerateStretched<true> : &GenerateStretched<false>;
    case kSRMBillboardFixedHorizontal:
    case kSRMBillboardFixedVertical:
        return pivot ? &GenerateFixed<true> : &GenerateFixed<false>;
    default:
        return kFacing[pivot ? 1 : 0][(rotation3D ? 2 : 0) + (sameRotation ? 1 : 0)];
    }
}

// ---- mesh particles ----

// Where each output channel sits in one vertex, and which the output has.
struct MeshOutputLayout
{
    std::uint8_t offsets[kShaderChannelCount];
    std::uint8_t uvDimension[4];
    bool hasNormal;
    bool hasTangent;
    int uvChannels;
    unsigned stride;
};

MeshOutputLayout OutputLayoutOf(const ParticleSystemTempMeshData& meshData)
{
    MeshOutputLayout layout = {};
    VertexChannelsLayout channels = VertexLayouts::kVertexChannelsDefault;
    for (int k = 0; k < 4; ++k)
    {
        layout.uvDimension[k] = meshData.formatUVDimension[k];
        if (layout.uvDimension[k] != 0)
            channels.channels[kShaderChannelTexCoord0 + k].dimension = layout.uvDimension[k];
    }
    layout.stride = static_cast<unsigned>(CalculateVertexSize(meshData.channelMask, channels, layout.offsets));
    layout.hasNormal = (meshData.channelMask & (1u << kShaderChannelNormal)) != 0;
    layout.hasTangent = (meshData.channelMask & (1u << kShaderChannelTangent)) != 0;
    layout.uvChannels = meshData.uvChannelCount;
    return layout;
}

// One mesh's channels as the writer reads them: float channels and four-byte colours only; any
// other format reads as absent.
struct MeshSource
{
    const VertexData* vertices;
    StrideIterator<Vector3f> position;
    StrideIterator<Vector3f> normal;
    StrideIterator<Vector4f> tangent;
    StrideIterator<ColorRGBA32> color;
    const std::uint8_t* uv[4];
    int uvStride[4];
    int uvDimension[4];
};

bool IsFloatChannel(const VertexData& data, int channel, int minimumDimension)
{
    const ChannelInfo& info = data.GetChannel(channel);
    return info.dimension >= minimumDimension && info.format == kVertexFormatFloat;
}

MeshSource SourceOf(const MeshGeometryData& geometry)
{
    const VertexData& data = geometry.vertexData;
    MeshSource source = { &data, data.MakeStrideIterator<Vector3f>(-1), data.MakeStrideIterator<Vector3f>(-1),
        data.MakeStrideIterator<Vector4f>(-1), data.MakeStrideIterator<ColorRGBA32>(-1), {}, {}, {} };
    if (IsFloatChannel(data, kShaderChannelVertex, 3))
        source.position = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    if (IsFloatChannel(data, kShaderChannelNormal, 3))
        source.normal = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    if (IsFloatChannel(data, kShaderChannelTangent, 4))
        source.tangent = data.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    const ChannelInfo& color = data.GetChannel(kShaderChannelColor);
    if (color.format == kVertexFormatColor && color.dimension == 4)
        source.color = data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    for (int k = 0; k < 4; ++k)
    {
        const int channel = kShaderChannelTexCoord0 + k;
        if (!IsFloatChannel(data, channel, 1) || data.GetDataPtr() == nullptr)
            continue;
        source.uv[k] = data.GetDataPtr() + data.GetChannelOffset(channel);
        source.uvStride[k] = data.GetChannelStride(channel);
        source.uvDimension[k] = std::min<int>(data.GetChannel(channel).dimension, 4);
    }
    return source;
}

template<class T>
const T* At(const StrideIterator<T>& begin, unsigned vertex)
{
    return begin.IsNull() ? nullptr : &begin[static_cast<int>(vertex)];
}

struct MeshParticleFrame
{
    Matrix4x4f rotate;
    Matrix4x4f scaled;
    ColorRGBA32 color;
    bool sheet;
    Vector2f tileCorner;
    float blend;
};

void WriteMeshVertex(const MeshOutputLayout& layout, const MeshSource& source, const MeshParticleFrame& frame,
    const ParticleSystemTempData& temp, const Vector3f& pivot, unsigned v, std::uint8_t* out)
{
    const Vector3f* position = At(source.position, v);
    const Vector3f local = (position != nullptr ? *position : Vector3f(0, 0, 0)) + pivot;
    const Vector3f world = frame.scaled.MultiplyPoint3(local);
    std::memcpy(out + layout.offsets[kShaderChannelVertex], &world, sizeof(world));
    if (layout.hasNormal)
    {
        const Vector3f* normal = At(source.normal, v);
        const Vector3f n = normal != nullptr ? frame.rotate.MultiplyVector3(*normal) : Vector3f(0, 0, 0);
        std::memcpy(out + layout.offsets[kShaderChannelNormal], &n, sizeof(n));
    }
    const ColorRGBA32* meshColor = At(source.color, v);
    const ColorRGBA32 color = meshColor != nullptr ? frame.color * *meshColor : frame.color;
    std::memcpy(out + layout.offsets[kShaderChannelColor], &color, sizeof(color));
    for (int k = 0; k < layout.uvChannels; ++k)
    {
        float values[4] = { 0, 0, 0, 0 };
        const int dimension = source.uv[k] != nullptr ? source.uvDimension[k] : 0;
        if (dimension != 0)
            std::memcpy(values, source.uv[k] + static_cast<std::size_t>(source.uvStride[k]) * v,
                sizeof(float) * static_cast<std::size_t>(dimension));
        if (frame.sheet)
        {
            values[0] = frame.tileCorner.x + temp.invTilesX * values[0];
            values[1] = frame.tileCorner.y + temp.invTilesY * values[1];
            if (dimension >= 3)
                values[2] = frame.blend;
        }
        // Every channel fills the format's dimension; what the mesh lacks is zero.
        std::memcpy(out + layout.offsets[kShaderChannelTexCoord0 + k], values,
            sizeof(float) * static_cast<std::size_t>(layout.uvDimension[k]));
    }
    if (layout.hasTangent)
    {
        const Vector4f* tangent = At(source.tangent, v);
        float t[4] = { 0, 0, 0, 0 };
        if (tangent != nullptr)
        {
            const Vector3f xyz = frame.rotate.MultiplyVector3(Vector3f(tangent->x, tangent->y, tangent->z));
            t[0] = xyz.x;
            t[1] = xyz.y;
            t[2] = xyz.z;
            t[3] = tangent->w;
        }
        std::memcpy(out + layout.offsets[kShaderChannelTangent], t, sizeof(t));
    }
}

Quaternionf MeshParticleRotation(const ParticleSystemParticles& particles, unsigned i)
{
    if (particles.uses3DRotation)
        return EulerToQuaternion(
            Vector3f(particles.rotationX[i], particles.rotationY[i], particles.rotation[i]), math::kOrderZXY);
    Vector3f axis(0.0f, 1.0f, 0.0f);
    if (particles.usesAxisOfRotation)
    {
        const Vector3f& a = particles.axisOfRotation[i];
        const float length = Magnitude(a);
        if (length > Vector3f::epsilon)
            axis = a / length;
    }
    const float half = particles.rotation[i] * 0.5f;
    const float s = std::sin(half);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}
} // namespace

Vector2f ParticleSheetTileCorner(const ParticleSystemTempData& temp, unsigned tile)
{
    const unsigned columns = std::max<unsigned>(temp.tilesX, 1u);
    const unsigned column = tile % columns;
    const unsigned row = tile / columns;
    return Vector2f(
        static_cast<float>(column) * temp.invTilesX, 1.0f - temp.invTilesY - static_cast<float>(row) * temp.invTilesY);
}

unsigned ParticleSystemTempMeshData::PickMesh(std::uint32_t randomSeed) const
{
    if (meshCount <= 1)
        return 0;
    const float r = GenerateRandom(randomSeed - 1135456673u);
    const float n = static_cast<float>(meshCount);
    for (unsigned l = 0; l < meshCount; ++l)
        if (static_cast<float>(l) / n <= r && r <= static_cast<float>(l + 1) / n)
            return l;
    return meshCount - 1u;
}

void GenerateBillboardParticles(const ParticleSystemTempData& temp, const ParticleSystemRendererData& renderer,
    const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particlesTemp, unsigned count,
    ParticleBillboardVertex* out)
{
    if (out == nullptr || count == 0)
        return;
    const bool pivot = Dot(renderer.pivot, renderer.pivot) > Vector2f::epsilon;
    const BillboardGenerator generate = PickBillboardGenerator(
        ClampedParticleEnum(renderer.renderMode, kSRMCount), pivot, particles.uses3DRotation, temp.sameRotation);
    generate(temp, renderer, particles, particlesTemp, count, out);
}

void GenerateMeshParticles(const ParticleSystemTempData& temp, const ParticleSystemTempMeshData& meshData,
    const ParticleSystemRendererData& renderer, const ParticleSystemParticles& particles,
    const ParticleSystemParticlesTempData& particlesTemp, unsigned count, std::uint8_t* vertices,
    unsigned vertexCapacity, std::uint16_t* indices, unsigned indexCapacity)
{
    if (vertices == nullptr || meshData.meshCount == 0)
        return;
    const MeshOutputLayout layout = OutputLayoutOf(meshData);
    if (layout.stride != meshData.vertexStride)
        return;
    MeshSource sources[kMaxNumParticleMeshes];
    for (unsigned m = 0; m < meshData.meshCount; ++m)
        sources[m] = SourceOf(*meshData.meshes[m].data);
    // The pivot in mesh space; scaled with the particle, once.
    const Vector3f pivot(renderer.pivot.x, -renderer.pivot.z, renderer.pivot.y);
    unsigned segment = 0;
    unsigned base = 0;
    unsigned written = 0;
    unsigned indexWritten = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned m = meshData.PickMesh(particles.randomSeed[i]);
        const ParticleSystemTempMeshData::MeshEntry& mesh = meshData.meshes[m];
        if (base + mesh.vertexCount > kMaxParticleSegmentVertices)
        {
            if (++segment == kMaxParticleMeshSegments)
                break;
            base = 0;
        }
        const unsigned indexCount = indices != nullptr ? static_cast<unsigned>(mesh.indexCount) : 0u;
        if (written + mesh.vertexCount > vertexCapacity || indexWritten + indexCount > indexCapacity)
            break;
        MeshParticleFrame frame;
        frame.rotate.SetTR(particles.position[i], MeshParticleRotation(particles, i));
        frame.scaled = frame.rotate;
        const float size = particlesTemp.size[i];
        const Vector3f scale = temp.emitterScale * size;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                frame.scaled.Get(r, c) *= scale[c];
        frame.color = particlesTemp.color[i];
        frame.sheet = temp.hasSheetIndex;
        frame.blend = 0.0f;
        if (frame.sheet)
            frame.tileCorner = ParticleSheetTileCorner(temp, SheetTile(temp, particlesTemp.sheetIndex[i], frame.blend));
        std::uint8_t* out = vertices + static_cast<std::size_t>(written) * layout.stride;
        for (unsigned v = 0; v < mesh.vertexCount; ++v)
            WriteMeshVertex(
                layout, sources[m], frame, temp, pivot, v, out + static_cast<std::size_t>(v) * layout.stride);
        for (unsigned k = 0; k < indexCount; ++k)
            indices[indexWritten + k] = static_cast<std::uint16_t>(mesh.indices[k] + base);
        written += mesh.vertexCount;
        indexWritten += indexCount;
        base += mesh.vertexCount;
    }
}
