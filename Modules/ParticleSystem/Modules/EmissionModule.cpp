#include "Modules/ParticleSystem/Modules/EmissionModule.h"

#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/Core/Utilities/StoredValue.h"

#include <algorithm>

namespace
{
// The rate at normalised time t, never negative, times the multiplier (a time span or a distance).
float EmissionRateAt(const MinMaxCurve& rate, float t, float duration, float random, float multiplier)
{
    return std::max(0.0f, Evaluate(rate, t / duration, random)) * multiplier;
}
} // namespace

ParticleSystemEmissionData::ParticleSystemEmissionData()
    : type(kEmissionTypeTime)
    , burstCount(0)
{
    for (int i = 0; i < kMaxNumBursts; ++i)
    {
        burstTime[i] = 0.0f;
        burstParticleCount[i] = 30;
        burstParticleMaxCount[i] = 30;
    }
}

void ParticleSystemEmissionData::ClampBurstCount()
{
    burstCount = std::min<std::uint8_t>(burstCount, kMaxNumBursts);
}

EmissionModule::EmissionModule()
    : ParticleSystemModule(true)
    , m_Random(0)
{
}

void EmissionModule::CheckConsistency()
{
    m_EmissionData.ClampBurstCount();
    m_EmissionData.type = StoredInRangeOr(m_EmissionData.type, int(kEmissionTypeTime), int(kEmissionTypeDistance),
        int(kEmissionTypeTime), "Particle emission type");
    m_EmissionData.rate.SetScalar(std::max(0.0f, m_EmissionData.rate.GetScalar()));
    for (int i = 0; i < m_EmissionData.burstCount; ++i)
    {
        m_EmissionData.burstTime[i] = std::max(0.0f, m_EmissionData.burstTime[i]);
        m_EmissionData.burstParticleMaxCount[i]
            = std::max(m_EmissionData.burstParticleMaxCount[i], m_EmissionData.burstParticleCount[i]);
    }
}

void EmissionModule::ResetSeed(const ParticleSystemReadOnlyState& readOnly)
{
    m_Random.SetSeed(readOnly.randomSeed != 0 ? readOnly.randomSeed : GetGlobalRandomSeed());
}

void EmissionModule::Emit(ParticleSystemEmissionState& emissionState, std::uint32_t& total, std::uint32_t& continuous,
    Rand& rand, const ParticleSystemEmissionData& data, const Vector3f& emitterVelocity, float fromTime, float toTime,
    float dt, float duration)
{
    const float r = static_cast<float>(rand.Get() & 0x007FFFFFu) * 1.1920930e-7f;
    const float from = std::max(0.0f, fromTime);
    const float to = std::max(0.0f, toTime);
    const bool wrapped = to < from;
    float amount;
    if (data.type != kEmissionTypeTime)
        amount = EmissionRateAt(data.rate, toTime, duration, r, dt) * Magnitude(emitterVelocity);
    else if (wrapped)
        amount = EmissionRateAt(data.rate, to, duration, r, to)
            + EmissionRateAt(data.rate, duration, duration, r, duration - from);
    else
        amount = EmissionRateAt(data.rate, to, duration, r, to - from);

    emissionState.inverseEmitAmount = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    // Any count beyond this is cut by the particle limit anyway; the cap keeps the conversion defined.
    amount = std::min(amount + emissionState.emitRemainder, 1.0e9f);
    if (!(amount >= 0.0f))
        amount = 0.0f;
    const float whole = static_cast<float>(static_cast<std::uint32_t>(amount));
    emissionState.emitRemainder = amount - whole;
    continuous = static_cast<std::uint32_t>(whole);
    total = continuous;

    if (data.type != kEmissionTypeTime)
        return;
    const int bursts = std::min<int>(data.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
    float upper = to;
    if (wrapped)
    {
        for (int i = 0; i < bursts; ++i)
            if (data.burstTime[i] >= 0.0f && data.burstTime[i] < to)
                total += RangedRandom(rand, data.burstParticleCount[i], data.burstParticleMaxCount[i]);
        upper = duration + 0.0001f;
    }
    for (int i = 0; i < bursts; ++i)
        if (data.burstTime[i] >= from && data.burstTime[i] < upper)
            total += RangedRandom(rand, data.burstParticleCount[i], data.burstParticleMaxCount[i]);
}
