#include "Modules/ParticlesLegacy/LegacyParticleQuads.h"

#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Core/Math/Vector3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

void WriteCorners(
    const LegacyQuadSettings& settings, const Particle& particle, const Vector3f corners[4], LegacyParticleVertex* out)
{
    Vector2f uv[4] = { Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0) };
    if (settings.frameCount != 0)
    {
        const Rectf& frame = settings.frames[FrameIndex(settings, particle)];
        uv[0] = Vector2f(frame.x, frame.y + frame.height);
        uv[1] = Vector2f(frame.x + frame.width, frame.y + frame.height);
        uv[2] = Vector2f(frame.x + frame.width, frame.y);
        uv[3] = Vector2f(frame.x, frame.y);
    }
    for (int corner = 0; corner < 4; ++corner)
    {
        out[corner].position = corners[corner];
        out[corner].normal = Vector3f(0, 0, 1);
        out[corner].color = particle.color;
        out[corner].uv = uv[corner];
    }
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
    for (unsigned i = 0; i < count; ++i)
        keys[i] = Dot(row, particles[i].position);
    unsigned i = 1;
    while (i < count)
    {
        if (keys[i - 1] > keys[i])
        {
            std::swap(keys[i - 1], keys[i]);
            std::swap(particles[i - 1], particles[i]);
            if (i > 1)
                --i;
        }
        else
            ++i;
    }
}

void WriteLegacyParticleQuads(
    const LegacyQuadSettings& settings, const Particle* particles, unsigned count, LegacyParticleVertex* out)
{
    const Matrix4x4f& m = settings.toView;
    const int mode = LegacyQuadMode(settings.mode);
    bool rotated = false;
    for (unsigned index = 0; index < count; ++index, out += 4)
    {
        const Particle& particle = particles[index];
        const Vector3f& p = particle.position;
        const Vector3f v = m.MultiplyPoint3(p);
        Vector3f c[4];
        rotated = rotated || particle.rotation != 0.0f;
        if (mode == kQuadBillboard)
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
        else if (mode == kQuadFlat)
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
        else if (mode == kQuadStretchedTail)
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
        WriteCorners(settings, particle, c, out);
    }
}
