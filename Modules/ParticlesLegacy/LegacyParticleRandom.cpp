#include "Modules/ParticlesLegacy/LegacyParticleRandom.h"

Rand gEmitterRand(kEmitterRandSeed);
Rand gEllipsoidEmitterRand(kEllipsoidEmitterRandSeed);
Rand gMeshEmitterRand(kMeshEmitterRandSeed);
Rand gAnimatorRand(kAnimatorRandSeed);

void ResetEmitterRand()
{
    gEmitterRand.SetSeed(kEmitterRandSeed);
}

void ResetEllipsoidEmitterRand()
{
    gEllipsoidEmitterRand.SetSeed(kEllipsoidEmitterRandSeed);
}

void ResetMeshEmitterRand()
{
    gMeshEmitterRand.SetSeed(kMeshEmitterRandSeed);
}

void ResetAnimatorRand()
{
    gAnimatorRand.SetSeed(kAnimatorRandSeed);
}
