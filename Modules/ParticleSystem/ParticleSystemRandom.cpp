#include "Modules/ParticleSystem/ParticleSystemRandom.h"

namespace
{
const std::uint32_t kInitialGlobalSeed = 4919;
std::uint32_t s_GlobalRandomSeed = kInitialGlobalSeed;
} // namespace

std::uint32_t GetGlobalRandomSeed()
{
    return ++s_GlobalRandomSeed;
}

void ResetGlobalRandomSeed()
{
    s_GlobalRandomSeed = kInitialGlobalSeed;
}
