#pragma once

class SerializedFileWriter;

// The demo's particle systems in its first scene, at identifiers none of the scene's other objects
// takes. The resting red particle (--particles) is a game object "Particles" at kRedParticlePosition
// before the demo camera, left of its GUI texture, drawn with a vertex-colour material. The
// showcase's stream is a game object "Stream" rising beside its shapes under the soft particle
// texture.
void AddRestingRedParticle(SerializedFileWriter& scene);
void AddShowcaseStream(SerializedFileWriter& scene);
// The same game object and material as the resting red particle, its system showing its modules.
void AddParticleModulesBox(SerializedFileWriter& scene);

const float kRedParticlePosition[3] = { -1.0f, 0.0f, 5.0f };
