#pragma once

#include "Runtime/Core/Math/Random.h"

// The module's four generators. Each starts from a fixed seed and gets it back after every scene
// load, so a scene replays its legacy particle randomness the same way on every load.
extern Rand gEmitterRand;
extern Rand gEllipsoidEmitterRand;
extern Rand gMeshEmitterRand;
extern Rand gAnimatorRand;

const unsigned kEmitterRandSeed = 5;
const unsigned kEllipsoidEmitterRandSeed = 3;
const unsigned kMeshEmitterRandSeed = 4;
const unsigned kAnimatorRandSeed = 2;

void ResetEmitterRand();
void ResetEllipsoidEmitterRand();
void ResetMeshEmitterRand();
void ResetAnimatorRand();
