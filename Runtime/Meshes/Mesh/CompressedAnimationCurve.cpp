#include "Runtime/Meshes/Mesh/CompressedAnimationCurve.h"

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
const int kSlopeBits = 6;

bool SameQuaternion(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
} // namespace

void CompressedAnimationCurve::CompressTimeKeys(const AnimationCurveQuat& curve)
{
    const int count = curve.GetKeyCount();
    float first = 0.0f;
    for (int i = 0; i < count; ++i)
        first = std::min(first, curve.GetKey(i).time);
    dynamic_array<uint32_t> deltas(kMemTempAlloc);
    deltas.resize_uninitialized(static_cast<uint32_t>(count));
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t hundredths = static_cast<uint32_t>((curve.GetKey(i).time - first) * 100.0f);
        deltas[static_cast<uint32_t>(i)] = hundredths - previous;
        previous = hundredths;
    }
    m_Times.PackInts(deltas.data(), count);
}

void CompressedAnimationCurve::DecompressTimeKeys(AnimationCurveQuat& curve) const
{
    dynamic_array<uint32_t> deltas(kMemTempAlloc);
    deltas.resize_initialized(m_Times.Count(), 0);
    if (!m_Times.UnpackInts(deltas.data()))
        ErrorString("Corrupt compressed animation curve: its key times end early.");
    uint32_t sum = 0;
    const int count = std::min<int>(curve.GetKeyCount(), static_cast<int>(deltas.size()));
    for (int i = 0; i < count; ++i)
    {
        sum += deltas[static_cast<uint32_t>(i)];
        curve.GetKey(i).time = static_cast<float>(sum * 0.01);
    }
}

void CompressedAnimationCurve::CompressKeys(const AnimationCurveQuat& curve)
{
    const int count = curve.GetKeyCount();
    CompressTimeKeys(curve);

    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_uninitialized(static_cast<uint32_t>(count));
    bool slopesMatch = true;
    for (int i = 0; i < count; ++i)
    {
        const auto& key = curve.GetKey(i);
        values[static_cast<uint32_t>(i)] = key.value;
        slopesMatch = slopesMatch && SameQuaternion(key.inSlope, key.outSlope);
    }
    m_Values.PackQuats(values.data(), count);

    dynamic_array<Quaternionf> slopes(kMemTempAlloc);
    slopes.resize_uninitialized(static_cast<uint32_t>(slopesMatch ? count : count * 2));
    for (int i = 0; i < count; ++i)
    {
        slopes[static_cast<uint32_t>(i)] = curve.GetKey(i).inSlope;
        if (!slopesMatch)
            slopes[static_cast<uint32_t>(count + i)] = curve.GetKey(i).outSlope;
    }
    m_Slopes.PackFloats(
        reinterpret_cast<const float*>(slopes.data()), 1, 4, static_cast<int>(slopes.size()) * 4, kSlopeBits, false);
    m_PreInfinity = curve.GetPreInfinity();
    m_PostInfinity = curve.GetPostInfinity();
}

void CompressedAnimationCurve::DecompressKeys(AnimationCurveQuat& curve) const
{
    const uint32_t count = m_Times.Count();
    // Each key takes at least one time bit or one value word: a count the data cannot hold is
    // outside input, refused before anything is allocated for it.
    if (count > m_Values.GetData().size() / 4 || count != m_Values.Count())
    {
        ErrorString("Corrupt compressed animation curve: its key counts do not match its data.");
        curve.ResizeUninitialized(0);
        curve.InvalidateCache();
        return;
    }
    curve.ResizeUninitialized(static_cast<int>(count));
    DecompressTimeKeys(curve);

    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_initialized(count, Quaternionf::identity());
    m_Values.UnpackQuats(values.data());

    const bool separateOutSlopes = m_Slopes.Count() == uint64_t(count) * 8;
    // Only the keys' slopes are read: the stored count may claim more, and at zero bits a value
    // takes no data, so that count is bounded by nothing.
    const size_t slopeCount = separateOutSlopes ? size_t(count) * 2 : count;
    dynamic_array<Quaternionf> slopes(kMemTempAlloc);
    slopes.resize_initialized(slopeCount, Quaternionf(0, 0, 0, 0));
    m_Slopes.UnpackFloats(reinterpret_cast<float*>(slopes.data()), 1, 4, 0,
        static_cast<int>(std::min<uint64_t>(m_Slopes.Count(), uint64_t(slopeCount) * 4)));
    for (uint32_t i = 0; i < count; ++i)
    {
        auto& key = curve.GetKey(static_cast<int>(i));
        key.value = values[i];
        key.inSlope = slopes[i];
        key.outSlope = separateOutSlopes ? slopes[count + i] : slopes[i];
    }
    curve.SetPreInfinity(m_PreInfinity);
    curve.SetPostInfinity(m_PostInfinity);
    curve.InvalidateCache();
}
