#include "Modules/ParticleSystem/Modules/UVModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleMath.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"

#include <algorithm>
#include <cmath>

namespace
{
const std::uint32_t kFrameSeedOffset = 326370691u;
const std::uint32_t kRowSeedOffset = 1353703356u; // subtracted

float SheetRepeat(float a, float length)
{
    return a - std::floor(a / length) * length;
}
} // namespace

void UVModule::CheckConsistency()
{
    animationType = std::min(std::max(animationType, 0), 1);
    tilesX = std::max(1, tilesX);
    tilesY = std::max(1, tilesY);
    // NaN and huge counts take 1 rather than an undefined conversion.
    const float whole = std::trunc(cycles);
    cycles = whole >= 1.0f && whole < 1.0e9f ? whole : (whole >= 1.0e9f ? 1.0e9f : 1.0f);
    rowIndex = std::min(std::max(rowIndex, 0), tilesY - 1);
    frameOverTime.SetScalar(std::min(std::max(frameOverTime.GetScalar(), 0.0f), 1.0f));
}

void UVModule::Update(const ParticleSystemParticles& particles, float* frames, std::size_t from, std::size_t to) const
{
    // Counts set from scripts skip the consistency check: each is at least 1 here.
    const float columns = static_cast<float>(std::max(tilesX, 1));
    const float rows = static_cast<float>(std::max(tilesY, 1));
    const int lastRow = std::max(tilesY, 1) - 1;
    const float rowHeight = columns / (columns * rows);
    for (std::size_t i = from; i < to; ++i)
    {
        const std::uint32_t seed = particles.randomSeed[i];
        const float f
            = Evaluate(frameOverTime, NormalizedAge(particles.agePercent[i]), GenerateRandom(seed + kFrameSeedOffset));
        const float m = SheetRepeat(cycles * f, 1.0f);
        if (animationType == 0)
        {
            frames[i] = m;
            continue;
        }
        // A draw of exactly 1 would pick the row below the sheet: it takes the last row.
        const float row = std::min(rows - 1.0f,
            randomRow ? std::floor(GenerateRandom(seed - kRowSeedOffset) * rows)
                      : std::floor(static_cast<float>(std::min(std::max(rowIndex, 0), lastRow)) * rowHeight * rows));
        frames[i] = row * rowHeight * (1.0f - m) + (row * rowHeight + rowHeight) * m;
    }
}
