#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class ParticleSystemParticles;
struct ParticleSystemParticlesTempData;
struct ParticleSystemRendererData;
struct ParticleSystemTempData;
struct ParticleSystemTempMeshData;

// One corner of a billboard-type particle: the default particle vertex format (channel mask 143).
// The tangent slot carries the corner's coordinates in the next sheet frame and the blend to it.
struct ParticleBillboardVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
    float tangent[4];
};
static_assert(sizeof(ParticleBillboardVertex) == 52, "billboard corners are 52-byte vertices");

enum
{
    kParticleBillboardChannels = 143,
    kParticleBillboardBytes = 4 * sizeof(ParticleBillboardVertex)
};

// The lower-left corner of a sheet tile in texture space.
Vector2f ParticleSheetTileCorner(const ParticleSystemTempData& temp, unsigned tile);

// Four corners per particle, in world space, for every billboard-type render mode; count particles
// from the job's render colours, sizes and sheet positions.
void GenerateBillboardParticles(const ParticleSystemTempData& temp, const ParticleSystemRendererData& renderer,
    const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particlesTemp, unsigned count,
    ParticleBillboardVertex* out);

// A copy of its mesh per particle, in simulation space, with segment-relative 16-bit indices. Writes
// at most vertexCapacity vertices and indexCapacity indices.
void GenerateMeshParticles(const ParticleSystemTempData& temp, const ParticleSystemTempMeshData& meshData,
    const ParticleSystemRendererData& renderer, const ParticleSystemParticles& particles,
    const ParticleSystemParticlesTempData& particlesTemp, unsigned count, std::uint8_t* vertices,
    unsigned vertexCapacity, std::uint16_t* indices, unsigned indexCapacity);
