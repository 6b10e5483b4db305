#pragma once

// One frame of the legacy particle animator for one living particle, with the frame's constants
// worked out once: the animator's inner loop, apart from the ageing and the removal of the dead.
#include "Modules/ParticlesLegacy/ParticleStruct.h"
#include "Runtime/Core/Math/Random.h"

#include <cstdint>

struct LegacyAnimatorStep
{
    enum
    {
        kColorKeys = 5
    };

    float deltaTime = 0.0f;
    Vector3f forceStep = Vector3f(0, 0, 0);
    Vector3f axis = Vector3f(0, 0, 0);
    Vector3f rndStep = Vector3f(0, 0, 0);
    float dampingFactor = 1.0f;
    float growFactor = 1.0f;
    bool animateColor = false;
    // The colour keys from the end of life (key 0) to its start.
    ColorRGBA32 ramp[kColorKeys];

    // a + (b − a) × w / 256, rounded towards minus infinity.
    static std::uint8_t BlendColorChannel(int a, int b, int weight)
    {
        return static_cast<std::uint8_t>(a + (((b - a) * weight) >> 8));
    }

    // Colours, pushes, spins, moves and grows a particle whose energy is already this frame's and
    // above 0, and grows the bounds to its new position. Three draws of the generator each call.
    // Inlined into the loop, so its locals stay in registers across particles.
    __attribute__((always_inline)) void Animate(Particle& particle, Rand& rand, MinMaxAABB& bounds) const
    {
        if (animateColor)
        {
            float t = particle.energy * 4.0f / particle.startEnergy;
            // Also catches NaN from a zero start energy.
            if (!(t < 4.0f - 0.00001f))
                t = 4.0f - 0.00001f;
            if (t < 0.0f)
                t = 0.0f;
            const int key = static_cast<int>(t);
            const int weight = static_cast<int>((t - static_cast<float>(key)) * 255.0f + 0.5f);
            const ColorRGBA32& a = ramp[key];
            const ColorRGBA32& b = ramp[key + 1];
            particle.color = ColorRGBA32(BlendColorChannel(a.r, b.r, weight), BlendColorChannel(a.g, b.g, weight),
                BlendColorChannel(a.b, b.b, weight), BlendColorChannel(a.a, b.a, weight));
        }
        Vector3f velocity = particle.velocity * dampingFactor + forceStep;
        const float u1 = rand.GetFloat();
        const float u2 = rand.GetFloat();
        const float u3 = rand.GetFloat();
        velocity += Vector3f((1.0f - u1) * rndStep.x - rndStep.x * u1, (1.0f - u2) * rndStep.y - rndStep.y * u2,
            (1.0f - u3) * rndStep.z - rndStep.z * u3);
        velocity += Cross(axis, velocity);
        particle.velocity = velocity;
        particle.position += velocity * deltaTime;
        particle.size *= growFactor;
        bounds.Encapsulate(particle.position);
        particle.rotation += deltaTime * particle.angularVelocity;
    }
};
