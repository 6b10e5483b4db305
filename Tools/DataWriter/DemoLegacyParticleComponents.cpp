#include "Tools/DataWriter/DemoLegacyParticleComponents.h"

#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleAnimator.h"

namespace DemoLegacyParticleComponents
{
void SetUpQuietEmitter(EllipsoidParticleEmitter& emitter)
{
    emitter.SetEmit(false);
}

void SetUpColourKeepingAnimator(ParticleAnimator& animator)
{
    animator.m_DoesAnimateColor = false;
}
} // namespace DemoLegacyParticleComponents
