#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Serialization/SerializeTraits.h"

// The wind of one tree kind: the authored response times, oscillation rates and amplitudes
// (curves sampled at ten strengths), the tree's branch anchor and option switches, and the run-time
// state of one wind moving towards a requested direction and strength. Every advance refills the
// 60 floats the tree shaders read as fifteen vectors.
class SpeedTreeWind
{
public:
    enum
    {
        kCurvePoints = 10,
        kOscillationRows = 10,
        kShaderTableSize = 60
    };

    // The shader table's clock entries: where clock k of the oscillation clocks sits.
    static const int kClockEntries[kOscillationRows];

    enum EOptions
    {
        GLOBAL_WIND,
        GLOBAL_PRESERVE_SHAPE,
        BRANCH_SIMPLE_1,
        BRANCH_DIRECTIONAL_1,
        BRANCH_DIRECTIONAL_FROND_1,
        BRANCH_TURBULENCE_1,
        BRANCH_WHIP_1,
        BRANCH_OSC_COMPLEX_1,
        BRANCH_SIMPLE_2,
        BRANCH_DIRECTIONAL_2,
        BRANCH_DIRECTIONAL_FROND_2,
        BRANCH_TURBULENCE_2,
        BRANCH_WHIP_2,
        BRANCH_OSC_COMPLEX_2,
        LEAF_RIPPLE_VERTEX_NORMAL_1,
        LEAF_RIPPLE_COMPUTED_1,
        LEAF_TUMBLE_1,
        LEAF_TWITCH_1,
        LEAF_OCCLUSION_1,
        LEAF_RIPPLE_VERTEX_NORMAL_2,
        LEAF_RIPPLE_COMPUTED_2,
        LEAF_TUMBLE_2,
        LEAF_TWITCH_2,
        LEAF_OCCLUSION_2,
        FROND_RIPPLE_ONE_SIDED,
        FROND_RIPPLE_TWO_SIDED,
        FROND_RIPPLE_ADJUST_LIGHTING,
        ROLLING,
        NUM_WIND_OPTIONS
    };
    static const char* const kOptionNames[NUM_WIND_OPTIONS];

    struct SBranchWindLevel
    {
        float m_afDistance[kCurvePoints] = {};
        float m_afDirectionAdherence[kCurvePoints] = {};
        float m_afWhip[kCurvePoints] = {};
        float m_fTurbulence = 0.3f;
        float m_fTwitch = 0.75f;
        float m_fTwitchFreqScale = 0.3f;

        DECLARE_SERIALIZE(SBranchWindLevel)
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    struct SWindGroup
    {
        float m_afRippleDistance[kCurvePoints] = {};
        float m_afTumbleFlip[kCurvePoints] = {};
        float m_afTumbleTwist[kCurvePoints] = {};
        float m_afTumbleDirectionAdherence[kCurvePoints] = {};
        float m_afTwitchThrow[kCurvePoints] = {};
        float m_fTwitchSharpness = 20.0f;
        float m_fRollMaxScale = 1.0f;
        float m_fRollMinScale = 1.0f;
        float m_fRollSpeed = 0.3f;
        float m_fRollSeparation = 0.005f;
        float m_fLeewardScalar = 1.0f;

        DECLARE_SERIALIZE(SWindGroup)
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    struct SParams
    {
        float m_fStrengthResponse = 5.0f;
        float m_fDirectionResponse = 2.5f;
        float m_fAnchorOffset = 0.0f;
        float m_fAnchorDistanceScale = 1.0f;
        float m_afOscillation[kOscillationRows][kCurvePoints] = {};
        float m_fGlobalHeight = 50.0f;
        float m_fGlobalHeightExponent = 2.0f;
        float m_afGlobalDistance[kCurvePoints] = {};
        float m_afGlobalDirectionAdherence[kCurvePoints] = {};
        SBranchWindLevel m_sBranch1;
        SBranchWindLevel m_sBranch2;
        SWindGroup m_sLeaf1;
        SWindGroup m_sLeaf2;
        float m_afFrondRippleDistance[kCurvePoints] = {};
        float m_fFrondRippleTile = 10.0f;
        float m_fFrondRippleLightingScalar = 1.0f;
        float m_fRollingNoiseSize = 0.005f;
        float m_fRollingNoiseTwist = 9.0f;
        float m_fRollingNoiseTurbulence = 32.0f;
        float m_fRollingNoisePeriod = 0.4f;
        float m_fRollingNoiseSpeed = 0.05f;
        float m_fRollingBranchFieldMin = 0.5f;
        float m_fRollingBranchLightingAdjust = 0.5f;
        float m_fRollingBranchVerticalOffset = -0.5f;
        float m_fRollingLeafRippleMin = 0.5f;
        float m_fRollingLeafTumbleMin = 0.5f;
        float m_fGustFrequency = 0.0f;
        float m_fGustStrengthMin = 0.5f;
        float m_fGustStrengthMax = 1.0f;
        float m_fGustDurationMin = 1.0f;
        float m_fGustDurationMax = 4.0f;
        float m_fGustRiseScalar = 1.0f;
        float m_fGustFallScalar = 1.0f;

        DECLARE_SERIALIZE(SParams)
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    SpeedTreeWind();

    void SetParams(const SParams& params) { m_sParams = params; }
    const SParams& GetParams() const { return m_sParams; }
    // Everything before the run-time state: parameters, anchor, longest branch and options.
    void CopySettingsFrom(const SpeedTreeWind& other);

    void SetTreeValues(const Vector3f& branchAnchor, float maxBranchLevel1Length);
    Vector3f GetBranchAnchor() const;
    float GetMaxBranchLength() const { return m_fMaxBranchLevel1Length; }
    void SetOption(EOptions option, bool enabled) { m_abOptions[option] = enabled; }
    bool IsOptionEnabled(EOptions option) const { return m_abOptions[option]; }

    void EnableGusting(bool enabled) { m_bGusting = enabled; }
    void SetGustFrequency(float frequency) { m_sParams.m_fGustFrequency = frequency; }

    // Jumps there without a transition.
    void SetInitialDirectionAndStrength(const Vector4f& directionAndStrength);
    // Starts transitions towards the direction (xyz, unit length) and strength (w) when they differ
    // from the current targets.
    void SetDirectionAndStrength(const Vector4f& directionAndStrength);
    // With update false only the time is recorded and the table becomes neutral.
    void Advance(bool update, double time);
    void AdvanceWithoutUpdate(double time) { m_dLastTime = time; }
    bool InTransition() const;
    // Adds the clock moves of the last advance to a caller's own ten clocks.
    void ComputeOscillationTimes(float times[kOscillationRows]) const;
    const float* GetShaderTable() const { return m_afShaderTable; }
    // Rescales the distances of the wind to a tree scaled by factor.
    void Scale(float factor);
    void ComputeWindAnchor(float out[3]) const;

    float GetStrength() const { return m_fStrength; }
    float GetTargetStrength() const { return m_fTargetStrength; }
    Vector3f GetDirection() const { return Vector3f(m_afDirection[0], m_afDirection[1], m_afDirection[2]); }
    Vector3f GetTargetDirection() const
    {
        return Vector3f(m_afTargetDirection[0], m_afTargetDirection[1], m_afTargetDirection[2]);
    }
    double GetLastTime() const { return m_dLastTime; }
    const float* GetOscillationTimes() const { return m_afOscillationTimes; }
    float GetGust() const { return m_fGust; }

    DECLARE_SERIALIZE(SpeedTreeWind)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void WriteNeutralTable();
    void Gust(double time, double dt);
    void FillTable(int lo, int hi, float t, float strength);

    SParams m_sParams;
    float m_afBranchWindAnchor[3];
    float m_fMaxBranchLevel1Length;
    bool m_abOptions[NUM_WIND_OPTIONS];

    float m_fStrength;
    float m_afDirection[3];
    double m_dLastTime;
    bool m_bGusting;
    float m_fGust;
    double m_dGustTarget;
    double m_dGustRiseEnd;
    double m_dGustFallEnd;
    double m_dGustStart;
    double m_dGustFallStart;
    double m_dGustAtStart;
    float m_fTargetStrength;
    double m_dStrengthStart;
    double m_dStrengthEnd;
    float m_fStrengthAtStart;
    float m_afTargetDirection[3];
    float m_afMidDirection[3];
    double m_dDirectionStart;
    double m_dDirectionEnd;
    float m_afDirectionAtStart[3];
    float m_afOscillationDeltas[kOscillationRows];
    float m_afOscillationTimes[kOscillationRows];
    float m_afShaderTable[kShaderTableSize];
};

// A user's own oscillation clocks, so that a tree moving between winds keeps its phase.
struct SpeedTreeWindTimes
{
    float m_LastTime = 0.0f;
    float m_Times[SpeedTreeWind::kOscillationRows] = {};
};

// The stored names of curve samples and oscillation entries ("m_afDistance_3", "Oscillation2_7"),
// made once and kept for the process.
const char* SpeedTreeWindCurveName(const char* curve, int sample);
const char* SpeedTreeWindOscillationName(int row, int sample);

template<class TransferFunction>
void TransferWindCurve(TransferFunction& transfer, float (&curve)[SpeedTreeWind::kCurvePoints], const char* name)
{
    for (int i = 0; i < SpeedTreeWind::kCurvePoints; ++i)
        transfer.Transfer(curve[i], SpeedTreeWindCurveName(name, i));
}

template<class TransferFunction>
void SpeedTreeWind::SBranchWindLevel::Transfer(TransferFunction& transfer)
{
    TransferWindCurve(transfer, m_afDistance, "m_afDistance");
    TransferWindCurve(transfer, m_afDirectionAdherence, "m_afDirectionAdherence");
    TransferWindCurve(transfer, m_afWhip, "m_afWhip");
    transfer.Transfer(m_fTurbulence, "m_fTurbulence");
    transfer.Transfer(m_fTwitch, "m_fTwitch");
    transfer.Transfer(m_fTwitchFreqScale, "m_fTwitchFreqScale");
}

template<class TransferFunction>
void SpeedTreeWind::SWindGroup::Transfer(TransferFunction& transfer)
{
    TransferWindCurve(transfer, m_afRippleDistance, "m_afRippleDistance");
    TransferWindCurve(transfer, m_afTumbleFlip, "m_afTumbleFlip");
    TransferWindCurve(transfer, m_afTumbleTwist, "m_afTumbleTwist");
    TransferWindCurve(transfer, m_afTumbleDirectionAdherence, "m_afTumbleDirectionAdherence");
    TransferWindCurve(transfer, m_afTwitchThrow, "m_afTwitchThrow");
    transfer.Transfer(m_fTwitchSharpness, "m_fTwitchSharpness");
    transfer.Transfer(m_fRollMaxScale, "m_fRollMaxScale");
    transfer.Transfer(m_fRollMinScale, "m_fRollMinScale");
    transfer.Transfer(m_fRollSpeed, "m_fRollSpeed");
    transfer.Transfer(m_fRollSeparation, "m_fRollSeparation");
    transfer.Transfer(m_fLeewardScalar, "m_fLeewardScalar");
}

template<class TransferFunction>
void SpeedTreeWind::SParams::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_fStrengthResponse, "m_fStrengthResponse");
    transfer.Transfer(m_fDirectionResponse, "m_fDirectionResponse");
    transfer.Transfer(m_fAnchorOffset, "m_fAnchorOffset");
    transfer.Transfer(m_fAnchorDistanceScale, "m_fAnchorDistanceScale");
    for (int row = 0; row < kOscillationRows; ++row)
        for (int i = 0; i < kCurvePoints; ++i)
            transfer.Transfer(m_afOscillation[row][i], SpeedTreeWindOscillationName(row, i));
    transfer.Transfer(m_fGlobalHeight, "m_fGlobalHeight");
    transfer.Transfer(m_fGlobalHeightExponent, "m_fGlobalHeightExponent");
    TransferWindCurve(transfer, m_afGlobalDistance, "m_afGlobalDistance");
    TransferWindCurve(transfer, m_afGlobalDirectionAdherence, "m_afGlobalDirectionAdherence");
    transfer.Transfer(m_sBranch1, "BranchLevel1");
    transfer.Transfer(m_sBranch2, "BranchLevel2");
    transfer.Transfer(m_sLeaf1, "LeafGroup1");
    transfer.Transfer(m_sLeaf2, "LeafGroup2");
    TransferWindCurve(transfer, m_afFrondRippleDistance, "m_afFrondRippleDistance");
    transfer.Transfer(m_fFrondRippleTile, "m_fFrondRippleTile");
    transfer.Transfer(m_fFrondRippleLightingScalar, "m_fFrondRippleLightingScalar");
    transfer.Transfer(m_fRollingNoiseSize, "m_fRollingNoiseSize");
    transfer.Transfer(m_fRollingNoiseTwist, "m_fRollingNoiseTwist");
    transfer.Transfer(m_fRollingNoiseTurbulence, "m_fRollingNoiseTurbulence");
    transfer.Transfer(m_fRollingNoisePeriod, "m_fRollingNoisePeriod");
    transfer.Transfer(m_fRollingNoiseSpeed, "m_fRollingNoiseSpeed");
    transfer.Transfer(m_fRollingBranchFieldMin, "m_fRollingBranchFieldMin");
    transfer.Transfer(m_fRollingBranchLightingAdjust, "m_fRollingBranchLightingAdjust");
    transfer.Transfer(m_fRollingBranchVerticalOffset, "m_fRollingBranchVerticalOffset");
    transfer.Transfer(m_fRollingLeafRippleMin, "m_fRollingLeafRippleMin");
    transfer.Transfer(m_fRollingLeafTumbleMin, "m_fRollingLeafTumbleMin");
    transfer.Transfer(m_fGustFrequency, "m_fGustFrequency");
    transfer.Transfer(m_fGustStrengthMin, "m_fGustStrengthMin");
    transfer.Transfer(m_fGustStrengthMax, "m_fGustStrengthMax");
    transfer.Transfer(m_fGustDurationMin, "m_fGustDurationMin");
    transfer.Transfer(m_fGustDurationMax, "m_fGustDurationMax");
    transfer.Transfer(m_fGustRiseScalar, "m_fGustRiseScalar");
    transfer.Transfer(m_fGustFallScalar, "m_fGustFallScalar");
}

template<class TransferFunction>
void SpeedTreeWind::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_sParams, "m_sParams");
    transfer.Transfer(m_afBranchWindAnchor[0], "BranchWindAnchor0");
    transfer.Transfer(m_afBranchWindAnchor[1], "BranchWindAnchor1");
    transfer.Transfer(m_afBranchWindAnchor[2], "BranchWindAnchor2");
    transfer.Transfer(m_fMaxBranchLevel1Length, "m_fMaxBranchLevel1Length");
    for (int i = 0; i < NUM_WIND_OPTIONS; ++i)
        transfer.Transfer(m_abOptions[i], kOptionNames[i]);
}
