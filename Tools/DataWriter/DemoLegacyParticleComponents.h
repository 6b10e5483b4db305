#pragma once

class EllipsoidParticleEmitter;
class ParticleAnimator;

// The legacy particle components the game-data builder writes into its scenes, set up on live
// components so the fuzz seeds start from the same settings.
namespace DemoLegacyParticleComponents
{
// An emitter that creates nothing by itself: scripts give it its particles.
void SetUpQuietEmitter(EllipsoidParticleEmitter& emitter);
// An animator that ages and moves particles but leaves their colours as scripts set them.
void SetUpColourKeepingAnimator(ParticleAnimator& animator);
} // namespace DemoLegacyParticleComponents
