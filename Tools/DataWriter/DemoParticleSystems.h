#pragma once

class ParticleSystem;

// The particle systems the game-data builder writes into its scenes, set up on a live system so
// the fuzz seeds start from the same settings.
namespace DemoParticleSystems
{
// One red particle that rests where it is born for 100 s: start colour (1, 0, 0), speed 0, size 1,
// lifetime 100 s, no rate and one burst of one particle at 0 s; no shape: born at the emitter.
void SetUpRestingRedParticle(ParticleSystem& system);
// A looping stream of warm yellow particles of size 0.5, fifteen a second, rising along the
// emitter's z axis at 1.2 m/s for 2.5 s from a cone of 10 degrees and radius 0.1, with colour
// over lifetime (reddening after a fifth of its life, fading after 60 %), size over lifetime (1 to
// 2), rotation (a quarter turn a second) and velocity over lifetime (0.3 m/s along x).
void SetUpRisingStream(ParticleSystem& system);
// The resting particle's settings with the modules on: start colour white, one burst of 200 at
// 0 s, a box shape (4, 0, 0) and colour over lifetime constant (0, 1, 0).
void SetUpModulesBox(ParticleSystem& system);
} // namespace DemoParticleSystems
