#include "Modules/ParticleSystem/Modules/ShapeModule.h"

#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Modules/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kDegreesToRadians = 3.14159265f / 180.0f;

float ShapeClamp(float value, float low, float high)
{
    // NaN takes the lower limit.
    return value >= low ? std::min(value, high) : low;
}

float AtLeast(float value, float low)
{
    return value >= low ? value : low;
}

Vector3f PointInsideUnitDisc(Rand& rand)
{
    const Vector2f p = RandomPointInsideUnitCircle(rand);
    return Vector3f(p.x, p.y, 0.0f);
}

Vector3f ConeDirection(const Vector3f& basePoint, float angle)
{
    const float s = std::sin(angle);
    return Vector3f(s * basePoint.x, s * basePoint.y, std::cos(angle));
}

// Writes particle i from its shape-local position and direction.
void EmitterStoreData(const Matrix4x4f& emitterMatrix, const Vector3f& emitterScale, ParticleSystemParticles& particles,
    std::size_t i, Vector3f position, Vector3f direction, Rand& rand, bool randomDirection, bool setAxis)
{
    if (randomDirection)
        direction = RandomUnitVector(rand);
    direction = NormalizeSafe(direction, Vector3f(0, 0, 0));
    position = Scale(position, emitterScale);
    const float speed = Magnitude(particles.velocity[i]);
    const Vector3f offset = emitterMatrix.MultiplyVector3(position);
    particles.position[i] += offset;
    particles.velocity[i] = emitterMatrix.MultiplyVector3(direction * speed);
    if (!particles.usesAxisOfRotation || !setAxis)
        return;
    Vector3f axis = Cross(-direction, Vector3f(0, 0, 1));
    if (SqrMagnitude(axis) <= 0.01f)
        axis = Cross(-offset, Vector3f(0, 0, 1));
    if (SqrMagnitude(axis) <= 0.01f)
        axis = Vector3f(0, 1, 0);
    particles.axisOfRotation[i] = axis / Magnitude(axis);
}
} // namespace

void ShapeModule::CheckConsistency()
{
    type = std::min(std::max(type, 0), static_cast<int>(kShapeMax));
    placementMode = std::min(std::max(placementMode, 0), 2);
    angle = ShapeClamp(angle, 0.0f, 90.0f);
    radius = AtLeast(radius, 0.01f);
    length = AtLeast(length, 0.0f);
    boxX = AtLeast(boxX, 0.0f);
    boxY = AtLeast(boxY, 0.0f);
    boxZ = AtLeast(boxZ, 0.0f);
    arc = ShapeClamp(arc, 0.0f, 360.0f);
}

void ShapeModule::ResetSeed(const ParticleSystemReadOnlyState& readOnly)
{
    m_Random.SetSeed(readOnly.randomSeed != 0 ? readOnly.randomSeed : GetGlobalRandomSeed());
}

void ShapeModule::Start(const ParticleSystemReadOnlyState&, const ParticleSystemState& state,
    ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, std::size_t fromIndex, float, bool setAxis)
{
    // Mesh sources keep the initial module's values until a mesh is cached.
    if (type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer)
        return;
    const Vector3f& scale = state.shapeScale;
    const float coneAngle = angle * kDegreesToRadians;
    Rand& rand = m_Random;
    for (std::size_t i = fromIndex; i < particles.array_size(); ++i)
    {
        Vector3f position(0, 0, 0), direction(0, 0, 1);
        bool random = randomDirection;
        switch (type)
        {
        case kShapeSphere:
        case kShapeHemiSphere:
            position = RandomPointInsideUnitSphere(rand) * radius;
            break;
        case kShapeSphereShell:
        case kShapeHemiSphereShell:
            position = RandomUnitVector(rand) * radius;
            break;
        case kShapeCone:
        {
            const Vector3f base = PointInsideUnitDisc(rand);
            position = base * radius;
            direction = ConeDirection(randomDirection ? PointInsideUnitDisc(rand) : base, coneAngle);
            random = false;
            break;
        }
        case kShapeConeShell:
        {
            const Vector2f rim = NormalizeSafe(RandomUnitVector2(rand), Vector2f(1, 0));
            const Vector3f base(rim.x, rim.y, 0.0f);
            position = base * radius;
            direction = ConeDirection(randomDirection ? PointInsideUnitDisc(rand) : base, coneAngle);
            random = false;
            break;
        }
        case kShapeConeVolume:
        case kShapeConeVolumeShell:
        {
            Vector3f base;
            if (type == kShapeConeVolume)
                base = PointInsideUnitDisc(rand);
            else
            {
                const Vector2f rim = RandomUnitVector2(rand);
                base = Vector3f(rim.x, rim.y, 0.0f);
            }
            const float fraction = rand.GetFloat();
            direction = ConeDirection(base, coneAngle);
            position = base * radius + NormalizeSafe(direction, Vector3f(0, 0, 1)) * (fraction * length);
            break;
        }
        case kShapeBox:
        {
            const float px = RangedRandom(rand, -boxX * 0.5f, boxX * 0.5f);
            const float py = RangedRandom(rand, -boxY * 0.5f, boxY * 0.5f);
            const float pz = RangedRandom(rand, -boxZ * 0.5f, boxZ * 0.5f);
            position = Vector3f(px, py, pz);
            break;
        }
        case kShapeCircle:
        case kShapeCircleEdge:
        {
            const float a = RangedRandom(rand, 0.0f, arc * kDegreesToRadians);
            const float distance = type == kShapeCircle ? RangedRandom(rand, Vector3f::epsilon, radius) : radius;
            direction = Vector3f(std::cos(a), std::sin(a), 0.0f);
            position = direction * distance;
            break;
        }
        case kShapeSingleSidedEdge:
            position = Vector3f(RangedRandom(rand, -radius, radius), 0.0f, 0.0f);
            direction = Vector3f(0, 1, 0);
            break;
        default:
            break;
        }
        if (type == kShapeHemiSphere || type == kShapeHemiSphereShell)
            position.z = std::fabs(position.z);
        if (type <= kShapeHemiSphereShell)
            direction = position;
        EmitterStoreData(emitterMatrix, scale, particles, i, position, direction, rand, random, setAxis);
    }
}

void ShapeModule::CalculateProceduralBounds(
    MinMaxAABB& bounds, const Vector3f& emitterScale, const Vector2f& distances) const
{
    const float coneAngle = angle * kDegreesToRadians;
    const float s = std::sin(coneAngle);
    Vector3f lower, upper;
    switch (type)
    {
    case kShapeSphere:
    case kShapeSphereShell:
        lower = Vector3f(-radius, -radius, -radius);
        upper = -lower;
        break;
    case kShapeHemiSphere:
    case kShapeHemiSphereShell:
        lower = Vector3f(-radius, -radius, 0.0f);
        upper = Vector3f(radius, radius, radius);
        break;
    case kShapeCone:
    case kShapeConeShell:
        lower = Vector3f(-radius, -radius, 0.0f);
        upper = Vector3f(radius, radius, 0.0f);
        break;
    case kShapeBox:
        upper = Vector3f(boxX, boxY, boxZ) * 0.5f;
        lower = -upper;
        break;
    case kShapeConeVolume:
    case kShapeConeVolumeShell:
    {
        const float t = radius + length * s;
        lower = Vector3f(-t, -t, 0.0f);
        upper = Vector3f(t, t, length * std::cos(coneAngle));
        break;
    }
    case kShapeCircle:
    case kShapeCircleEdge:
        lower = Vector3f(-radius, -radius, -0.1f);
        upper = Vector3f(radius, radius, 0.1f);
        break;
    case kShapeSingleSidedEdge:
        lower = Vector3f(-radius, -0.1f, -0.1f);
        upper = Vector3f(radius, 0.1f, 0.1f);
        break;
    case kShapeMesh:
    case kShapeMeshRenderer:
    case kShapeSkinnedMeshRenderer:
        // No mesh is cached in this build: the cached local bounds are empty at the origin.
        lower = upper = Vector3f(0, 0, 0);
        break;
    default:
        return;
    }
    lower = Scale(lower, emitterScale);
    upper = Scale(upper, emitterScale);

    float shortest = distances.x, longest = distances.y;
    Vector3f directionLower(-1, -1, -1), directionUpper(1, 1, 1);
    const bool cone = type == kShapeCone || type == kShapeConeShell;
    if (randomDirection && !cone)
    {
        shortest = std::max(shortest, 0.0f);
        longest = std::max(longest, 0.0f);
    }
    else if (type == kShapeHemiSphere || type == kShapeHemiSphereShell)
        directionLower.z = 0.0f;
    else if (cone || type == kShapeConeVolume || type == kShapeConeVolumeShell)
    {
        directionLower = Vector3f(-s, -s, 0.0f);
        directionUpper = Vector3f(s, s, 1.0f);
    }
    else if (type == kShapeBox)
    {
        directionLower = Vector3f(0, 0, 0);
        directionUpper = Vector3f(0, 0, 1);
    }
    else if (type == kShapeSingleSidedEdge)
    {
        directionLower = Vector3f(0, 0, 0);
        directionUpper = Vector3f(0, 1, 0);
    }

    bounds = MinMaxAABB(lower, upper);
    bounds.Encapsulate(lower + directionLower * longest);
    bounds.Encapsulate(upper + directionUpper * longest);
    const Vector3f a = directionLower * shortest, b = directionUpper * shortest;
    bounds.Encapsulate(Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)));
    bounds.Encapsulate(Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)));
}
