#include "Tools/DataWriter/DemoLegacyParticleComponents.h"

#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/Core/Math/Vector3.h"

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

void SetUpSparkEmitter(EllipsoidParticleEmitter& emitter)
{
    emitter.minEmission = emitter.maxEmission = 40.0f;
    emitter.minEnergy = emitter.maxEnergy = 2.0f;
    emitter.minSize = emitter.maxSize = 0.3f;
    emitter.m_Ellipsoid = Vector3f(0.2f, 0.2f, 0.2f);
}

void SetUpSparkAnimator(ParticleAnimator& animator)
{
    for (ColorRGBA32& key : animator.colorAnimation)
        key = ColorRGBA32(255, 150, 20, 255);
}
} // namespace DemoLegacyParticleComponents
