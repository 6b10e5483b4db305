#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

enum ParticleSystemEmissionType
{
    kEmissionTypeTime = 0,
    kEmissionTypeDistance = 1
};

// What decides the particle counts of one step; sub-emitters carry a copy of their own.
struct ParticleSystemEmissionData
{
    enum
    {
        kMaxNumBursts = 4
    };

    int type;
    MinMaxCurve rate;
    float burstTime[kMaxNumBursts];
    std::uint16_t burstParticleCount[kMaxNumBursts];
    std::uint16_t burstParticleMaxCount[kMaxNumBursts];
    // Read as a byte from data while only four slots exist: kept at most kMaxNumBursts after every read.
    std::uint8_t burstCount;

    ParticleSystemEmissionData();
    void ClampBurstCount();
};

// Continuous emission by time or by distance moved, plus up to four bursts per loop.
class EmissionModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "EmissionModule"; }
    EmissionModule();

    void CheckConsistency();
    void ResetSeed(const ParticleSystemReadOnlyState& readOnly);
    void AwakeFromLoad(const ParticleSystemReadOnlyState& readOnly) { ResetSeed(readOnly); }
    Rand& GetRandom() { return m_Random; }
    const ParticleSystemEmissionData& GetEmissionDataRef() const { return m_EmissionData; }
    ParticleSystemEmissionData& GetEmissionData() { return m_EmissionData; }

    // Particles to emit over the step from fromTime to toTime: total is rate plus bursts, continuous the
    // rate part alone.
    static void Emit(ParticleSystemEmissionState& emissionState, std::uint32_t& total, std::uint32_t& continuous,
        Rand& rand, const ParticleSystemEmissionData& data, const Vector3f& emitterVelocity, float fromTime,
        float toTime, float dt, float duration);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    ParticleSystemEmissionData m_EmissionData;
    Rand m_Random;
};

template<class TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    static const char* const kCountNames[] = { "cnt0", "cnt1", "cnt2", "cnt3" };
    static const char* const kMaxCountNames[] = { "cntmax0", "cntmax1", "cntmax2", "cntmax3" };
    static const char* const kTimeNames[] = { "time0", "time1", "time2", "time3" };
    transfer.SetVersion(2);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(m_EmissionData.type, "m_Type");
    transfer.Transfer(m_EmissionData.rate, "rate");
    for (int i = 0; i < ParticleSystemEmissionData::kMaxNumBursts; ++i)
        transfer.Transfer(m_EmissionData.burstParticleCount[i], kCountNames[i]);
    for (int i = 0; i < ParticleSystemEmissionData::kMaxNumBursts; ++i)
        transfer.Transfer(m_EmissionData.burstParticleMaxCount[i], kMaxCountNames[i]);
    for (int i = 0; i < ParticleSystemEmissionData::kMaxNumBursts; ++i)
        transfer.Transfer(m_EmissionData.burstTime[i], kTimeNames[i]);
    transfer.Transfer(m_EmissionData.burstCount, "m_BurstCount");
    transfer.Align();
    if (transfer.IsReading())
        m_EmissionData.ClampBurstCount();
    if (transfer.IsVersionSmallerOrEqual(1))
        for (int i = 0; i < ParticleSystemEmissionData::kMaxNumBursts; ++i)
            m_EmissionData.burstParticleMaxCount[i] = m_EmissionData.burstParticleCount[i];
}
