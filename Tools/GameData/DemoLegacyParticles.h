#pragma once

class SerializedFileWriter;

// The legacy particle components of the demo's first scene (--legacy-particles): a game object
// "LegacyParticles" at the origin with an ellipsoid emitter that emits nothing by itself, an
// animator that leaves colours alone and a renderer drawing in the vertex colour. Scripts give it
// its particles (LegacyParticleCheck assigns three, in world space before the demo camera).
void AddLegacyParticles(SerializedFileWriter& scene);

// The showcase's legacy particles: a game object "Sparks" right of its shapes at (6.5, 1, -1),
// whose ellipsoid emitter keeps a small ball of orange sparks alive (forty a second, two seconds
// each, in a sphere of radius 0.2), blended untextured in their vertex colour after the ground.
void AddShowcaseSparks(SerializedFileWriter& scene);
