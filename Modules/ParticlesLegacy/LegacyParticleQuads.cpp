#include "Modules/ParticlesLegacy/LegacyParticleQuads.h"

#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Core/Math/Simd/Lanes.h"
#include "Runtime/Core/Math/Vector3.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
const float kHalfDiagonal = 0.70710677f;
// The corner formulas: camera-facing, stretched ahead, stretched behind, flat.
const int kQuadBillboard = 0;
const int kQuadStretchedTail = 3;
const int kQuadFlat = 4;

float HalfSize(const LegacyQuadSettings& settings, float z, float size)
{
    const float limit = settings.orthographic ? settings.sizeLimitScale : -z * settings.sizeLimitScale;
    return std::min(limit, size) * 0.5f;
}

Vector3f Stretch(const LegacyQuadSettings& settings, const Particle& particle)
{
    const Vector3f w = particle.velocity - settings.cameraVelocity * settings.cameraVelocityScale;
    const float squared = SqrMagnitude(w);
    if (!(squared > 0.00001f))
        return Vector3f(0, 0, 0);
    return w * (settings.velocityScale + settings.lengthScale * particle.size * FastInvSqrt(squared));
}

// Frame index of a particle from its remaining life: frame 0 at birth, cycles passes of the sheet.
unsigned FrameIndex(const LegacyQuadSettings& settings, const Particle& particle)
{
    float life = particle.energy / particle.startEnergy;
    life = life >= 0.0f ? std::min(life, 1.0f) : 0.0f;
    double total = std::floor(static_cast<double>(settings.frameCount) * settings.cycles);
    total = total >= 0.0 ? std::min(total, 1e18) : 0.0;
    const std::uint64_t index = static_cast<std::uint64_t>((1.0 - life) * total);
    return static_cast<unsigned>(index % settings.frameCount);
}

// The corners' texture coordinates: the whole texture, or the particle's frame of the sheet.
struct QuadUVs
{
    Vector2f corner[4];
};

inline QuadUVs WholeTextureUVs()
{
    return { { Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0) } };
}

inline QuadUVs FrameUVs(const LegacyQuadSettings& settings, const Particle& particle)
{
    const Rectf& frame = settings.frames[FrameIndex(settings, particle)];
    return { { Vector2f(frame.x, frame.y + frame.height), Vector2f(frame.x + frame.width, frame.y + frame.height),
        Vector2f(frame.x + frame.width, frame.y), Vector2f(frame.x, frame.y) } };
}

// The four corners are 144 bytes, nine whole four-lane registers: built in registers and stored
// nine times rather than as 36 separate fields, which is most of the cost of a quad. The colour's
// bits ride in a float lane; they are only moved, never computed on, so they arrive unchanged.
inline void WriteCorners(const Vector3f c[4], ColorRGBA32 color, const QuadUVs& uvs, LegacyParticleVertex* out)
{
    static_assert(offsetof(LegacyParticleVertex, normal) == 12 && offsetof(LegacyParticleVertex, color) == 24
            && offsetof(LegacyParticleVertex, uv) == 28,
        "the stores below follow the vertex's layout");
    float rgba;
    std::memcpy(&rgba, &color, sizeof(rgba));
    const Vector2f* t = uvs.corner;
    float* o = reinterpret_cast<float*>(out);
    using namespace math::lanes;
    store(o + 0, set(c[0].x, c[0].y, c[0].z, 0.0f));
    store(o + 4, set(0.0f, 1.0f, rgba, t[0].x));
    store(o + 8, set(t[0].y, c[1].x, c[1].y, c[1].z));
    store(o + 12, set(0.0f, 0.0f, 1.0f, rgba));
    store(o + 16, set(t[1].x, t[1].y, c[2].x, c[2].y));
    store(o + 20, set(c[2].z, 0.0f, 0.0f, 1.0f));
    store(o + 24, set(rgba, t[2].x, t[2].y, c[3].x));
    store(o + 28, set(c[3].y, c[3].z, 0.0f, 0.0f));
    store(o + 32, set(1.0f, rgba, t[3].x, t[3].y));
}

// The corners of one particle in one of the four formulas. Kept inline and chosen once per draw
// below, so the loop over the particles carries no per-particle branch on the mode.
template<int kMode>
inline void QuadCorners(
    const LegacyQuadSettings& settings, const Matrix4x4f& m, const Particle& particle, bool rotated, Vector3f c[4])
{
    const Vector3f& p = particle.position;
    const Vector3f v = m.MultiplyPoint3(p);
    if (kMode == kQuadBillboard)
    {
        const float h = HalfSize(settings, v.z, particle.size);
        if (!rotated)
        {
            c[0] = Vector3f(v.x - h, v.y + h, v.z);
            c[1] = Vector3f(v.x + h, v.y + h, v.z);
            c[2] = Vector3f(v.x + h, v.y - h, v.z);
            c[3] = Vector3f(v.x - h, v.y - h, v.z);
        }
        else
        {
            const float s = std::sin(particle.rotation) * h;
            const float k = std::cos(particle.rotation) * h;
            c[0] = v + Vector3f(-k + s, s + k, 0);
            c[1] = v + Vector3f(k + s, -s + k, 0);
            c[2] = v + Vector3f(k - s, -s - k, 0);
            c[3] = v + Vector3f(-k - s, s - k, 0);
        }
    }
    else if (kMode == kQuadFlat)
    {
        if (!rotated)
        {
            const float h = HalfSize(settings, v.z - particle.size * kHalfDiagonal, particle.size);
            const Vector3f r = settings.right * h, u = settings.up * h;
            c[0] = m.MultiplyPoint3(p - r + u);
            c[1] = m.MultiplyPoint3(p + r + u);
            c[2] = m.MultiplyPoint3(p + r - u);
            c[3] = m.MultiplyPoint3(p - r - u);
        }
        else
        {
            const float h = HalfSize(settings, v.z, particle.size);
            const Vector3f r = settings.right * h, u = settings.up * h;
            const float s = std::sin(particle.rotation), k = std::cos(particle.rotation);
            c[0] = m.MultiplyPoint3(p + r * k + u * s);
            c[1] = m.MultiplyPoint3(p + u * k - r * s);
            c[2] = m.MultiplyPoint3(p - r * k - u * s);
            c[3] = m.MultiplyPoint3(p - u * k + r * s);
        }
    }
    else if (kMode == kQuadStretchedTail)
    {
        const Vector3f head = v;
        const Vector3f tail = m.MultiplyPoint3(p - Stretch(settings, particle));
        const float h = HalfSize(settings, tail.z, particle.size);
        const Vector3f across = Cross(head, head - tail);
        const float scale = FastInvSqrt(across.x * across.x + across.y * across.y) * h;
        const Vector3f side(across.x * scale, across.y * scale, 0);
        c[0] = head + side;
        c[1] = tail + side;
        c[2] = tail - side;
        c[3] = head - side;
    }
    else
    {
        const Vector3f head = v;
        const Vector3f tail = m.MultiplyPoint3(p + Stretch(settings, particle));
        const float h = HalfSize(settings, tail.z, particle.size);
        float dx = tail.x - head.x, dy = tail.y - head.y;
        if (dx * dx + dy * dy < 0.00001f)
        {
            dx = 1.0f;
            dy = 0.0f;
        }
        const float scale = h * FastInvSqrt(dx * dx + dy * dy);
        const Vector3f side(-dy * scale, dx * scale, 0);
        c[0] = head + side;
        c[1] = tail + side;
        c[2] = tail - side;
        c[3] = head - side;
    }
}

// Once one particle of a draw has turned, the rest take the turning formula too: it gives the
// same corners at angle 0, and the cheaper one is only worth its test while nothing has turned.
template<int kMode, bool kFrames>
void WriteQuadsOfMode(
    const LegacyQuadSettings& settings, const Particle* particles, unsigned count, LegacyParticleVertex* out)
{
    const Matrix4x4f m = settings.toView;
    const QuadUVs whole = WholeTextureUVs();
    bool rotated = false;
    for (unsigned index = 0; index < count; ++index, out += 4)
    {
        const Particle& particle = particles[index];
        rotated = rotated || particle.rotation != 0.0f;
        Vector3f c[4];
        QuadCorners<kMode>(settings, m, particle, rotated, c);
        WriteCorners(c, particle.color, kFrames ? FrameUVs(settings, particle) : whole, out);
    }
}

template<int kMode>
void WriteQuadsOfMode(
    const LegacyQuadSettings& settings, const Particle* particles, unsigned count, LegacyParticleVertex* out)
{
    if (settings.frameCount != 0)
        WriteQuadsOfMode<kMode, true>(settings, particles, count, out);
    else
        WriteQuadsOfMode<kMode, false>(settings, particles, count, out);
}
} // namespace

int LegacyQuadMode(int storedMode)
{
    if (storedMode == 2 || storedMode < 0 || storedMode > 5)
        return 0;
    return storedMode == 5 ? 4 : storedMode;
}

void SortLegacyParticlesByDepth(ParticleArray& particles, const Matrix4x4f& toView)
{
    const unsigned count = particles.size();
    if (count < 2)
        return;
    const Vector3f row(toView.Get(2, 0), toView.Get(2, 1), toView.Get(2, 2));
    dynamic_array<float> keys(count, kMemTempAlloc);
    dynamic_array<unsigned> order(count, kMemTempAlloc);
    for (unsigned i = 0; i < count; ++i)
    {
        keys[i] = Dot(row, particles[i].position);
        order[i] = i;
    }
    // Ascending depth (farthest first), equal depths in the order they had: the order an exchange
    // sort stepping back after each swap leaves, in n log n steps instead of up to n squared, which
    // a stored emitter of thousands of particles made seconds a frame. A depth that is no number
    // goes last.
    std::stable_sort(order.begin(), order.end(),
        [&keys](unsigned a, unsigned b)
        {
            const bool aNumber = !std::isnan(keys[a]);
            const bool bNumber = !std::isnan(keys[b]);
            return aNumber && (!bNumber || keys[a] < keys[b]);
        });
    ParticleArray sorted(kMemTempAlloc);
    sorted.resize_uninitialized(count);
    for (unsigned i = 0; i < count; ++i)
        sorted[i] = particles[order[i]];
    for (unsigned i = 0; i < count; ++i)
        particles[i] = sorted[i];
}

void WriteLegacyParticleQuads(
    const LegacyQuadSettings& settings, const Particle* particles, unsigned count, LegacyParticleVertex* out)
{
    switch (LegacyQuadMode(settings.mode))
    {
    case kQuadBillboard:
        WriteQuadsOfMode<kQuadBillboard>(settings, particles, count, out);
        break;
    case kQuadFlat:
        WriteQuadsOfMode<kQuadFlat>(settings, particles, count, out);
        break;
    case kQuadStretchedTail:
        WriteQuadsOfMode<kQuadStretchedTail>(settings, particles, count, out);
        break;
    default:
        WriteQuadsOfMode<1>(settings, particles, count, out);
        break;
    }
}
