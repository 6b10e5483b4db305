#include "Modules/Terrain/SpeedTreeWind.h"

#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/ScalarMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

const int SpeedTreeWind::kClockEntries[kOscillationRows] = { 4, 8, 10, 32, 36, 42, 44, 48, 54, 56 };

const char* const SpeedTreeWind::kOptionNames[NUM_WIND_OPTIONS]
    = { "GLOBAL_WIND", "GLOBAL_PRESERVE_SHAPE", "BRANCH_SIMPLE_1", "BRANCH_DIRECTIONAL_1", "BRANCH_DIRECTIONAL_FROND_1",
          "BRANCH_TURBULENCE_1", "BRANCH_WHIP_1", "BRANCH_OSC_COMPLEX_1", "BRANCH_SIMPLE_2", "BRANCH_DIRECTIONAL_2",
          "BRANCH_DIRECTIONAL_FROND_2", "BRANCH_TURBULENCE_2", "BRANCH_WHIP_2", "BRANCH_OSC_COMPLEX_2",
          "LEAF_RIPPLE_VERTEX_NORMAL_1", "LEAF_RIPPLE_COMPUTED_1", "LEAF_TUMBLE_1", "LEAF_TWITCH_1", "LEAF_OCCLUSION_1",
          "LEAF_RIPPLE_VERTEX_NORMAL_2", "LEAF_RIPPLE_COMPUTED_2", "LEAF_TUMBLE_2", "LEAF_TWITCH_2", "LEAF_OCCLUSION_2",
          "FROND_RIPPLE_ONE_SIDED", "FROND_RIPPLE_TWO_SIDED", "FROND_RIPPLE_ADJUST_LIGHTING", "ROLLING" };

namespace
{
// The curve names that carry sample numbers in the stored form.
const char* const kStoredCurveNames[] = { "m_afDistance", "m_afDirectionAdherence", "m_afWhip", "m_afRippleDistance",
    "m_afTumbleFlip", "m_afTumbleTwist", "m_afTumbleDirectionAdherence", "m_afTwitchThrow", "m_afGlobalDistance",
    "m_afGlobalDirectionAdherence", "m_afFrondRippleDistance" };
const int kStoredCurveNameCount = sizeof(kStoredCurveNames) / sizeof(kStoredCurveNames[0]);

struct StoredWindNames
{
    StoredWindNames()
    {
        for (int c = 0; c < kStoredCurveNameCount; ++c)
            for (int i = 0; i < SpeedTreeWind::kCurvePoints; ++i)
                curves[c][i] = std::string(kStoredCurveNames[c]) + "_" + std::to_string(i);
        for (int row = 0; row < SpeedTreeWind::kOscillationRows; ++row)
            for (int i = 0; i < SpeedTreeWind::kCurvePoints; ++i)
                oscillation[row][i] = "Oscillation" + std::to_string(row) + "_" + std::to_string(i);
    }
    std::string curves[kStoredCurveNameCount][SpeedTreeWind::kCurvePoints];
    std::string oscillation[SpeedTreeWind::kOscillationRows][SpeedTreeWind::kCurvePoints];
};

const StoredWindNames& StoredWindNameTable()
{
    static const StoredWindNames s_Names;
    return s_Names;
}

void WindSet3(float out[3], float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void WindCopy3(float out[3], const float in[3])
{
    WindSet3(out, in[0], in[1], in[2]);
}

// Scales to unit length; (0, 0, 0) stays, as there is no direction to keep.
void WindNormalizeOrZero(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0f)
        WindSet3(v, 0.0f, 0.0f, 0.0f);
    else
        WindSet3(v, v[0] / length, v[1] / length, v[2] / length);
}

float WindProgress(double time, double start, double end)
{
    if (end == start)
        return 1.0f;
    return Clamp01(static_cast<float>((time - start) / (end - start)));
}

float WindSmooth(float q)
{
    return q * q * (3.0f - 2.0f * q);
}

// The time a change of size amount (0 to 1) takes: the full response for 1, half of it for 0.
double WindResponseTime(float response, float amount)
{
    return response * amount + 0.5f * response * (1.0f - amount);
}

float WindLogistic(double u)
{
    return static_cast<float>(1.0 / (1.0 + std::exp(-(12.0 * u - 6.0))));
}

void WindScaleCurve(float (&curve)[SpeedTreeWind::kCurvePoints], float factor)
{
    for (float& value : curve)
        value *= factor;
}
} // namespace

const char* SpeedTreeWindCurveName(const char* curve, int sample)
{
    for (int c = 0; c < kStoredCurveNameCount; ++c)
        if (std::strcmp(kStoredCurveNames[c], curve) == 0)
            return StoredWindNameTable().curves[c][sample].c_str();
    return curve;
}

const char* SpeedTreeWindOscillationName(int row, int sample)
{
    return StoredWindNameTable().oscillation[row][sample].c_str();
}

SpeedTreeWind::SpeedTreeWind()
    : m_afBranchWindAnchor { 0.0f, 0.0f, 0.0f }
    , m_fMaxBranchLevel1Length(0.0f)
    , m_abOptions {}
    , m_fStrength(0.0f)
    , m_afDirection { 1.0f, 0.0f, 0.0f }
    , m_dLastTime(-1.0)
    , m_bGusting(false)
    , m_fGust(0.0f)
    , m_dGustTarget(0.0)
    , m_dGustRiseEnd(0.0)
    , m_dGustFallEnd(0.0)
    , m_dGustStart(0.0)
    , m_dGustFallStart(0.0)
    , m_dGustAtStart(1.0)
    , m_fTargetStrength(0.0f)
    , m_dStrengthStart(0.0)
    , m_dStrengthEnd(0.0)
    , m_fStrengthAtStart(0.0f)
    , m_afTargetDirection { 1.0f, 0.0f, 0.0f }
    , m_afMidDirection { 1.0f, 0.0f, 0.0f }
    , m_dDirectionStart(0.0)
    , m_dDirectionEnd(0.0)
    , m_afDirectionAtStart { 1.0f, 0.0f, 0.0f }
    , m_afOscillationDeltas {}
    , m_afOscillationTimes {}
    , m_afShaderTable {}
{
}

void SpeedTreeWind::CopySettingsFrom(const SpeedTreeWind& other)
{
    m_sParams = other.m_sParams;
    WindCopy3(m_afBranchWindAnchor, other.m_afBranchWindAnchor);
    m_fMaxBranchLevel1Length = other.m_fMaxBranchLevel1Length;
    std::memcpy(m_abOptions, other.m_abOptions, sizeof(m_abOptions));
}

void SpeedTreeWind::SetTreeValues(const Vector3f& branchAnchor, float maxBranchLevel1Length)
{
    WindSet3(m_afBranchWindAnchor, branchAnchor.x, branchAnchor.y, branchAnchor.z);
    m_fMaxBranchLevel1Length = maxBranchLevel1Length;
}

Vector3f SpeedTreeWind::GetBranchAnchor() const
{
    return Vector3f(m_afBranchWindAnchor[0], m_afBranchWindAnchor[1], m_afBranchWindAnchor[2]);
}

void SpeedTreeWind::SetInitialDirectionAndStrength(const Vector4f& v)
{
    WindSet3(m_afDirection, v.x, v.y, v.z);
    WindCopy3(m_afTargetDirection, m_afDirection);
    WindCopy3(m_afMidDirection, m_afDirection);
    WindCopy3(m_afDirectionAtStart, m_afDirection);
    m_fStrength = m_fTargetStrength = m_fStrengthAtStart = v.w;
    m_dStrengthStart = m_dStrengthEnd = m_dLastTime;
}

void SpeedTreeWind::SetDirectionAndStrength(const Vector4f& v)
{
    const double now = m_dLastTime;
    if (v.x != m_afTargetDirection[0] || v.y != m_afTargetDirection[1] || v.z != m_afTargetDirection[2])
    {
        WindSet3(m_afTargetDirection, v.x, v.y, v.z);
        m_dDirectionStart = now;
        WindCopy3(m_afDirectionAtStart, m_afDirection);
        const float d = m_afDirection[0] * v.x + m_afDirection[1] * v.y + m_afDirection[2] * v.z;
        const float c = 1.0f - (d + 1.0f) * 0.5f;
        m_dDirectionEnd = now + WindResponseTime(m_sParams.m_fDirectionResponse, c);
        WindSet3(m_afMidDirection, (m_afDirection[0] + v.x) * 0.5f, (m_afDirection[1] + v.y) * 0.5f,
            (m_afDirection[2] + v.z) * 0.5f);
        WindNormalizeOrZero(m_afMidDirection);
    }
    if (v.w != m_fTargetStrength)
    {
        m_dStrengthStart = now;
        m_fStrengthAtStart = m_fStrength;
        m_fTargetStrength = v.w;
        const float a = std::fabs(v.w - m_fStrength);
        m_dStrengthEnd = now + WindResponseTime(m_sParams.m_fStrengthResponse, a);
    }
}

bool SpeedTreeWind::InTransition() const
{
    return m_afTargetDirection[0] != m_afDirection[0] || m_afTargetDirection[1] != m_afDirection[1]
        || m_afTargetDirection[2] != m_afDirection[2] || m_fTargetStrength != m_fStrength;
}

void SpeedTreeWind::ComputeOscillationTimes(float times[kOscillationRows]) const
{
    for (int k = 0; k < kOscillationRows; ++k)
        times[k] += m_afOscillationDeltas[k];
}

void SpeedTreeWind::WriteNeutralTable()
{
    std::memset(m_afShaderTable, 0, sizeof(m_afShaderTable));
    m_afShaderTable[0] = 1.0f;
    m_afShaderTable[6] = 1.0f;
    m_afShaderTable[7] = 1.0f;
    m_afShaderTable[8 * 4 + 2] = 1.0f;
    m_afShaderTable[11 * 4 + 2] = 1.0f;
    m_afShaderTable[14 * 4 + 3] = 1.0f;
}

void SpeedTreeWind::Advance(bool update, double time)
{
    const double dt = m_dLastTime == -1.0 ? 0.0 : time - m_dLastTime;
    m_dLastTime = time;
    if (!update)
    {
        WriteNeutralTable();
        return;
    }
    if (m_bGusting)
        Gust(time, dt);

    // Through the normalised midpoint, so that a reversing wind never passes through zero length.
    const float p = WindProgress(time, m_dDirectionStart, m_dDirectionEnd);
    const float g = 0.5f * p + 0.5f * WindSmooth(p);
    const float* from = g < 0.5f ? m_afDirectionAtStart : m_afMidDirection;
    const float* to = g < 0.5f ? m_afMidDirection : m_afTargetDirection;
    const float f = g < 0.5f ? 2.0f * g : 2.0f * (g - 0.5f);
    // A finished turn takes the target as it is: blending and renormalising could land an ulp
    // beside it, and the wind would never count as arrived.
    if (p >= 1.0f)
        WindCopy3(m_afDirection, m_afTargetDirection);
    else
    {
        for (int i = 0; i < 3; ++i)
            m_afDirection[i] = from[i] + (to[i] - from[i]) * f;
        WindNormalizeOrZero(m_afDirection);
    }

    const float q = WindSmooth(WindProgress(time, m_dStrengthStart, m_dStrengthEnd));
    m_fStrength = q * m_fTargetStrength + (1.0f - q) * m_fStrengthAtStart;

    // A strength that is no number (from a zone's stored strength) counts as calm.
    const float sum = m_fStrength + m_fGust;
    const float s = sum >= 0.0f ? std::min(sum, 1.0f) : 0.0f;
    const float scaled = s * 9.0f;
    int lo = static_cast<int>(scaled);
    int hi = lo + 1;
    float t = scaled - static_cast<float>(lo);
    if (hi > 9)
    {
        lo = hi = 9;
        t = 0.0f;
    }
    else if (lo < 0)
    {
        lo = hi = 0;
        t = 0.0f;
    }
    for (int k = 0; k < kOscillationRows; ++k)
    {
        const float* rate = m_sParams.m_afOscillation[k];
        m_afOscillationDeltas[k] = static_cast<float>(dt * (t * rate[hi] + (1.0f - t) * rate[lo]));
        m_afOscillationTimes[k] += m_afOscillationDeltas[k];
    }
    FillTable(lo, hi, t, s);
}

void SpeedTreeWind::FillTable(int lo, int hi, float t, float s)
{
    auto curve = [lo, hi, t](const float* c) { return t * c[hi] + (1.0f - t) * c[lo]; };
    const SParams& w = m_sParams;
    const float* clock = m_afOscillationTimes;
    const float rate5 = curve(w.m_afOscillation[5]);
    const float rate8 = curve(w.m_afOscillation[8]);
    const float kTinyRate = 1.0f / 8388608.0f;
    float anchor[3];
    ComputeWindAnchor(anchor);
    float anchorDistance = std::sqrt(anchor[0] * anchor[0] + anchor[1] * anchor[1] + anchor[2] * anchor[2]);
    if (anchorDistance != 0.0f)
        WindSet3(anchor, anchor[0] / anchorDistance, anchor[1] / anchorDistance, anchor[2] / anchorDistance);
    else
        WindSet3(anchor, 0.0f, 0.0f, 0.0f);
    const float branch1Adherence = curve(w.m_sBranch1.m_afDirectionAdherence)
        * (m_abOptions[BRANCH_DIRECTIONAL_1] ? m_fMaxBranchLevel1Length : 1.0f);
    const float branch2Adherence = curve(w.m_sBranch2.m_afDirectionAdherence)
        * (m_abOptions[BRANCH_DIRECTIONAL_2] ? m_fMaxBranchLevel1Length : 1.0f);
    const float table[kShaderTableSize] = { m_afDirection[0], m_afDirection[1], m_afDirection[2], s, //
        clock[0], curve(w.m_afGlobalDistance), w.m_fGlobalHeight == 0.0f ? 1.0f : 1.0f / w.m_fGlobalHeight,
        w.m_fGlobalHeightExponent, //
        clock[1], curve(w.m_sBranch1.m_afDistance), clock[2], curve(w.m_sBranch2.m_afDistance), //
        w.m_sBranch1.m_fTwitch, w.m_sBranch1.m_fTwitchFreqScale, w.m_sBranch2.m_fTwitch,
        w.m_sBranch2.m_fTwitchFreqScale, //
        curve(w.m_sBranch1.m_afWhip), curve(w.m_sBranch2.m_afWhip), 0.0f, 0.0f, //
        anchor[0], anchor[1], anchor[2], anchorDistance, //
        curve(w.m_afGlobalDirectionAdherence), branch1Adherence, branch2Adherence, 0.0f, //
        w.m_sBranch1.m_fTurbulence, w.m_sBranch2.m_fTurbulence, 0.0f, 0.0f, //
        clock[3], curve(w.m_sLeaf1.m_afRippleDistance), w.m_sLeaf1.m_fLeewardScalar, 0.0f, //
        clock[4], curve(w.m_sLeaf1.m_afTumbleFlip), curve(w.m_sLeaf1.m_afTumbleTwist),
        curve(w.m_sLeaf1.m_afTumbleDirectionAdherence), //
        curve(w.m_sLeaf1.m_afTwitchThrow), rate5 < kTinyRate ? 0.0f : 10.0f * w.m_sLeaf1.m_fTwitchSharpness / rate5,
        clock[5], 0.0f, //
        clock[6], curve(w.m_sLeaf2.m_afRippleDistance), w.m_sLeaf2.m_fLeewardScalar, 0.0f, //
        clock[7], curve(w.m_sLeaf2.m_afTumbleFlip), curve(w.m_sLeaf2.m_afTumbleTwist),
        curve(w.m_sLeaf2.m_afTumbleDirectionAdherence), //
        curve(w.m_sLeaf2.m_afTwitchThrow), rate8 < kTinyRate ? 0.0f : 10.0f * w.m_sLeaf2.m_fTwitchSharpness / rate8,
        clock[8], 0.0f, //
        clock[9], curve(w.m_afFrondRippleDistance), w.m_fFrondRippleTile, w.m_fFrondRippleLightingScalar };
    std::memcpy(m_afShaderTable, table, sizeof(table));
}

void SpeedTreeWind::Gust(double time, double dt)
{
    static Rand s_GustRandom(0);
    const SParams& w = m_sParams;
    const bool mayStart = time > m_dGustFallEnd || (m_dGustRiseEnd < time && time < m_dGustFallStart);
    if (mayStart && RangedRandom(s_GustRandom, 0.0f, static_cast<float>(dt)) < dt * w.m_fGustFrequency * 0.01)
    {
        m_dGustStart = time;
        m_dGustAtStart = m_fGust;
        m_dGustTarget = RangedRandom(s_GustRandom, w.m_fGustStrengthMin, w.m_fGustStrengthMax);
        if (m_dGustTarget > 1.0 - m_fStrength)
            m_dGustTarget = 1.0 - m_fStrength;
        const float change = std::fabs(static_cast<float>(m_dGustTarget) - m_fStrength);
        const float e = static_cast<float>(WindResponseTime(w.m_fStrengthResponse, change));
        const float k = m_dGustTarget > m_fGust ? w.m_fGustRiseScalar : w.m_fGustFallScalar;
        m_dGustRiseEnd = time + k * RangedRandom(s_GustRandom, e, 2.0f * e);
        m_dGustFallStart = m_dGustRiseEnd + RangedRandom(s_GustRandom, w.m_fGustDurationMin, w.m_fGustDurationMax);
        m_dGustFallEnd = m_dGustFallStart + w.m_fGustFallScalar * RangedRandom(s_GustRandom, 2.0f * e, 3.0f * e);
    }
    if (time < m_dGustRiseEnd)
    {
        const double u = (time - m_dGustStart) / (m_dGustRiseEnd - m_dGustStart);
        const double blend = WindLogistic(u);
        m_fGust = static_cast<float>(blend * m_dGustTarget + (1.0 - blend) * m_dGustAtStart);
    }
    else if (time > m_dGustFallStart && m_dGustFallEnd > 0.0 && m_dGustFallEnd > m_dGustFallStart)
    {
        const double u = (time - m_dGustFallStart) / (m_dGustFallEnd - m_dGustFallStart);
        const double blend = 0.5 * u + 0.5 * WindLogistic(u);
        m_fGust = static_cast<float>(m_dGustTarget * (1.0 - blend));
    }
    m_fGust = Clamp01(m_fGust);
}

void SpeedTreeWind::ComputeWindAnchor(float out[3]) const
{
    float v[3] = { m_afDirection[0], m_afDirection[1] + m_sParams.m_fAnchorOffset, m_afDirection[2] };
    WindNormalizeOrZero(v);
    const float reach = m_fMaxBranchLevel1Length * m_sParams.m_fAnchorDistanceScale;
    for (int i = 0; i < 3; ++i)
        out[i] = m_afBranchWindAnchor[i] + v[i] * reach;
}

void SpeedTreeWind::Scale(float factor)
{
    SParams& w = m_sParams;
    WindScaleCurve(w.m_afGlobalDistance, factor);
    WindScaleCurve(w.m_afFrondRippleDistance, factor);
    WindScaleCurve(w.m_sBranch1.m_afDistance, factor);
    WindScaleCurve(w.m_sBranch2.m_afDistance, factor);
    WindScaleCurve(w.m_sLeaf1.m_afRippleDistance, factor);
    WindScaleCurve(w.m_sLeaf2.m_afRippleDistance, factor);
    if (factor != 0.0f)
    {
        w.m_sLeaf1.m_fRollSeparation /= factor;
        w.m_sLeaf2.m_fRollSeparation /= factor;
    }
    w.m_fGlobalHeight *= factor;
    m_fMaxBranchLevel1Length *= factor;
    w.m_fAnchorOffset *= factor;
    for (float& value : m_afBranchWindAnchor)
        value *= factor;
    if (factor != 0.0f)
        w.m_fRollingBranchLightingAdjust /= factor;
}
