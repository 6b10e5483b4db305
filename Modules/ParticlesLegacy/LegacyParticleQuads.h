#pragma once

#include "Modules/ParticlesLegacy/ParticleStruct.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

// One corner of a legacy particle quad, in view space: the default mesh format for position,
// normal, colour and one texture coordinate.
struct LegacyParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LegacyParticleVertex) == 36, "legacy particle vertices are 36 bytes");

// What one draw's corners depend on, computed once per draw.
struct LegacyQuadSettings
{
    int mode = 0;
    Matrix4x4f toView = Matrix4x4f::identity;
    Vector3f cameraVelocity = Vector3f(0, 0, 0);
    // Axes of the flat modes (4 and 5), in the particles' space.
    Vector3f right = Vector3f(1, 0, 0);
    Vector3f up = Vector3f(0, 0, 1);
    // The largest drawn size: sizeLimitScale when orthographic, −z × sizeLimitScale otherwise.
    bool orthographic = true;
    float sizeLimitScale = 3.4028235e38f;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float cameraVelocityScale = 0.0f;
    const Rectf* frames = nullptr;
    unsigned frameCount = 0;
    float cycles = 1.0f;
};

// The mode the corners are built for: 2 sorts and then draws as 0, and a mode no formula exists
// for (stored unchecked from data and scripts) draws as 0 too.
int LegacyQuadMode(int storedMode);
// Orders the particles by ascending view depth (farthest first), with an exchange sort that steps
// back after every swap: cheap when the order changed little since the last frame.
void SortLegacyParticlesByDepth(ParticleArray& particles, const Matrix4x4f& toView);
// Writes 4 corners per particle.
void WriteLegacyParticleQuads(
    const LegacyQuadSettings& settings, const Particle* particles, unsigned count, LegacyParticleVertex* out);
