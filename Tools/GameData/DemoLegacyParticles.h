#pragma once

class SerializedFileWriter;

// The legacy particle components of the demo's first scene (--legacy-particles): a game object
// "LegacyParticles" at the origin with an ellipsoid emitter that emits nothing by itself, an
// animator that leaves colours alone and a renderer drawing in the vertex colour. Scripts give it
// its particles (LegacyParticleCheck assigns three, in world space before the demo camera).
void AddLegacyParticles(SerializedFileWriter& scene);
