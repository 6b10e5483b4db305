#include "Modules/Animation/Runtime/ClipValues.h"

#include "Modules/Animation/Runtime/ValueBlendSlot.h"
#include "Runtime/Core/Math/Rotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvora
{
namespace animation
{
namespace
{
using math::_float4;

const float kDegreesToRadiansForEuler = 0.017453292f;

_float4 QuaternionFromEulerDegrees(const float* v, int order)
{
    const Vector3f radians(
        v[0] * kDegreesToRadiansForEuler, v[1] * kDegreesToRadiansForEuler, v[2] * kDegreesToRadiansForEuler);
    const Quaternionf q = EulerToQuaternion(radians, static_cast<::math::RotationOrder>(order));
    return _float4(q.x, q.y, q.z, q.w);
}

const float* ReferenceValues(const ClipMuscleConstant& constant)
{
    return constant.m_ValueArrayReferencePoseCount != 0 ? constant.m_ValueArrayReferencePose.Get() : nullptr;
}

// Start, stop and reference of curves b .. b + count - 1 into three vectors (w as given).
void VectorDeltas(const ValueDelta* deltas, const float* references, int b, int count, float w, _float4& start,
    _float4& stop, _float4& reference)
{
    float s[4] = { 0.0f, 0.0f, 0.0f, w }, e[4] = { 0.0f, 0.0f, 0.0f, w }, r[4] = { 0.0f, 0.0f, 0.0f, w };
    for (int k = 0; k < count; ++k)
    {
        s[k] = deltas[b + k].m_Start;
        e[k] = deltas[b + k].m_Stop;
        r[k] = references != nullptr ? references[b + k] : s[k];
    }
    start = _float4(s[0], s[1], s[2], s[3]);
    stop = _float4(e[0], e[1], e[2], e[3]);
    reference = _float4(r[0], r[1], r[2], r[3]);
}

template<typename Visit>
void WalkChain(const skeleton::Skeleton& skeleton, int32_t index, int32_t stopIndex, Visit visit)
{
    if (index == -1 || index == stopIndex)
        return;
    WalkChain(skeleton, skeleton.m_Node.Get()[index].m_ParentId, stopIndex, visit);
    visit(index);
}

// Each slot's value from its curves (value(b) with b its first curve), or the fallback where the
// slot has none, handed to visit(i, value, bound). The arrays are read through plain pointers so
// that the loop keeps them in registers instead of reloading every offset after each store.
template<typename T, typename Value, typename Visit>
void SlotsFromClip(const int16_t* index, const T* fallback, uint32_t count, Value value, Visit visit)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const int b = index[i];
        if (b == -1)
            visit(i, fallback[i], false);
        else
            visit(i, value(b), true);
    }
}

// A three-curve slot loads as one vector with its w lane replaced (the same bits as building it
// float by float): a clip output holds one float past its curves for the last slot's load.
struct CurveLoads
{
    math::lanes::Register m_KeepXYZ = math::lanes::fromBits(~0u, ~0u, ~0u, 0u);
    math::lanes::Register m_UnitW = math::lanes::set(0.0f, 0.0f, 0.0f, 1.0f);

    math::lanes::Register PositionLanes(const float* v, int b) const
    {
        return math::lanes::bitAnd(math::lanes::load(v + b), m_KeepXYZ);
    }
    math::lanes::Register ScaleLanes(const float* v, int b) const
    {
        return math::lanes::bitOr(math::lanes::bitAnd(math::lanes::load(v + b), m_KeepXYZ), m_UnitW);
    }
    _float4 Position(const float* v, int b) const { return _float4(PositionLanes(v, b)); }
    _float4 Scale(const float* v, int b) const { return _float4(ScaleLanes(v, b)); }
};

// Rotation slot i from its quaternion curves or else its Euler curves; false when it has neither.
inline bool QuaternionFromCurves(const float* v, const ClipBindings& bindings, uint32_t i, _float4& value)
{
    const int b = bindings.m_QuaternionIndex[i];
    const int e = bindings.m_EulerIndex[i];
    if (b != -1)
        value = _float4(math::lanes::load(v + b));
    else if (e != -1)
        value = QuaternionFromEulerDegrees(v + e, bindings.m_EulerOrder[i]);
    else
        return false;
    return true;
}

// An int curve's value is an index into the clip's table of object references; a damaged curve
// may hold any float, and a value that names no entry leaves the slot as an unbound one (false).
inline bool IntFromCurve(
    const float* v, const ClipBindings& bindings, int32_t intTableStride, uint32_t i, int32_t& value)
{
    const int b = bindings.m_IntIndex[i];
    const float entry = b != -1 ? v[b] : -1.0f;
    if (!(entry >= 0.0f && entry < static_cast<float>(bindings.m_IntegerRemapCount)))
        return false;
    std::memcpy(
        &value, bindings.m_IntegerRemap + size_t(intTableStride) * static_cast<uint32_t>(entry), sizeof(int32_t));
    return true;
}

// Every slot of the given counts with its value from the clip's output (or the fallback where
// unbound) and whether a curve gave it: visitor.Position, Quaternion, Scale, Float and Int.
template<typename Visitor>
void VisitValuesFromClip(const ValueArray& defaults, const ClipOutput& output, const ClipBindings& bindings,
    int32_t intTableStride, const ValueArray& counts, Visitor& visitor)
{
    const float* v = output.m_Values.Get();
    const CurveLoads loads;
    SlotsFromClip(
        bindings.m_PositionIndex, defaults.m_PositionValues.Get(), counts.m_PositionCount,
        [v, &loads](int b) { return loads.Position(v, b); },
        [&visitor](uint32_t i, const _float4& value, bool bound) { visitor.Position(i, value, bound); });
    {
        const _float4* fallback = defaults.m_QuaternionValues.Get();
        const uint32_t count = counts.m_QuaternionCount;
        for (uint32_t i = 0; i < count; ++i)
        {
            _float4 value;
            if (QuaternionFromCurves(v, bindings, i, value))
                visitor.Quaternion(i, value, true);
            else
                visitor.Quaternion(i, fallback[i], false);
        }
    }
    SlotsFromClip(
        bindings.m_ScaleIndex, defaults.m_ScaleValues.Get(), counts.m_ScaleCount,
        [v, &loads](int b) { return loads.Scale(v, b); },
        [&visitor](uint32_t i, const _float4& value, bool bound) { visitor.Scale(i, value, bound); });
    SlotsFromClip(
        bindings.m_FloatIndex, defaults.m_FloatValues.Get(), counts.m_FloatCount, [v](int b) { return v[b]; },
        [&visitor](uint32_t i, float value, bool bound) { visitor.Float(i, value, bound); });
    const int32_t* fallback = defaults.m_IntValues.Get();
    for (uint32_t i = 0; i < counts.m_IntCount; ++i)
    {
        int32_t value;
        if (IntFromCurve(v, bindings, intTableStride, i, value))
            visitor.Int(i, value, true);
        else
            visitor.Int(i, fallback[i], false);
    }
}

// Writes each slot's value and flag: 1 where a curve gave it, the default flag elsewhere.
class ValueWriter
{
public:
    ValueWriter(ValueArray& out, ValueArrayMask& mask, bool defaultMaskValue)
        : m_Positions(out.m_PositionValues.Get())
        , m_Quaternions(out.m_QuaternionValues.Get())
        , m_Scales(out.m_ScaleValues.Get())
        , m_Floats(out.m_FloatValues.Get())
        , m_Ints(out.m_IntValues.Get())
        , m_PositionFlags(mask.m_PositionValues.Get())
        , m_QuaternionFlags(mask.m_QuaternionValues.Get())
        , m_ScaleFlags(mask.m_ScaleValues.Get())
        , m_FloatFlags(mask.m_FloatValues.Get())
        , m_IntFlags(mask.m_IntValues.Get())
        , m_DefaultFlag(defaultMaskValue ? 1 : 0)
    {
    }
    void Position(uint32_t i, const _float4& value, bool bound)
    {
        Write(m_Positions, m_PositionFlags, i, value, bound);
    }
    void Quaternion(uint32_t i, const _float4& value, bool bound)
    {
        Write(m_Quaternions, m_QuaternionFlags, i, value, bound);
    }
    void Scale(uint32_t i, const _float4& value, bool bound) { Write(m_Scales, m_ScaleFlags, i, value, bound); }
    void Float(uint32_t i, float value, bool bound) { Write(m_Floats, m_FloatFlags, i, value, bound); }
    void Int(uint32_t i, int32_t value, bool bound) { Write(m_Ints, m_IntFlags, i, value, bound); }

private:
    template<typename T>
    void Write(T* values, uint8_t* flags, uint32_t i, const T& value, bool bound)
    {
        values[i] = value;
        flags[i] = bound ? 1 : m_DefaultFlag;
    }

    _float4* m_Positions;
    _float4* m_Quaternions;
    _float4* m_Scales;
    float* m_Floats;
    int32_t* m_Ints;
    uint8_t* m_PositionFlags;
    uint8_t* m_QuaternionFlags;
    uint8_t* m_ScaleFlags;
    uint8_t* m_FloatFlags;
    uint8_t* m_IntFlags;
    uint8_t m_DefaultFlag;
};

// Blends each slot the written values would flag into a blend under way, by weight.
class ValueBlender
{
public:
    ValueBlender(
        ValueArray& blended, ValueArrayWeight& weights, ValueArrayMask& mask, bool defaultMaskValue, float weight)
        : m_Position { blended.m_PositionValues.Get(), weights.m_PositionValues.Get(), mask.m_PositionValues.Get() }
        , m_Quaternion { blended.m_QuaternionValues.Get(), weights.m_QuaternionValues.Get(),
            mask.m_QuaternionValues.Get() }
        , m_Scale { blended.m_ScaleValues.Get(), weights.m_ScaleValues.Get(), mask.m_ScaleValues.Get() }
        , m_Float { blended.m_FloatValues.Get(), weights.m_FloatValues.Get(), mask.m_FloatValues.Get() }
        , m_Int { blended.m_IntValues.Get(), weights.m_IntValues.Get(), mask.m_IntValues.Get() }
        , m_BlendUnbound(defaultMaskValue)
        , m_Weight(weight)
    {
    }
    void Position(uint32_t i, const _float4& value, bool bound)
    {
        if (bound || m_BlendUnbound)
            BlendVectorSlot<false>(m_Position.values[i], m_Position.weights[i], m_Position.flags[i], value, m_Weight);
    }
    void Quaternion(uint32_t i, const _float4& value, bool bound)
    {
        if (bound || m_BlendUnbound)
            BlendVectorSlot<true>(
                m_Quaternion.values[i], m_Quaternion.weights[i], m_Quaternion.flags[i], value, m_Weight);
    }
    void Scale(uint32_t i, const _float4& value, bool bound)
    {
        if (bound || m_BlendUnbound)
            BlendVectorSlot<false>(m_Scale.values[i], m_Scale.weights[i], m_Scale.flags[i], value, m_Weight);
    }
    void Float(uint32_t i, float value, bool bound)
    {
        if (bound || m_BlendUnbound)
            BlendFloatSlot(m_Float.values[i], m_Float.weights[i], m_Float.flags[i], value, m_Weight);
    }
    void Int(uint32_t i, int32_t value, bool bound)
    {
        if (bound || m_BlendUnbound)
            BlendIntSlot(m_Int.values[i], m_Int.weights[i], m_Int.flags[i], value, m_Weight);
    }

private:
    template<typename T>
    struct Part
    {
        T* values;
        float* weights;
        uint8_t* flags;
    };

    Part<_float4> m_Position;
    Part<_float4> m_Quaternion;
    Part<_float4> m_Scale;
    Part<float> m_Float;
    Part<int32_t> m_Int;
    bool m_BlendUnbound;
    float m_Weight;
};
} // namespace

void ValuesFromClip(const ValueArray& defaults, const ClipMuscleConstant&, const ClipOutput& output,
    const ClipBindings& bindings, int32_t intTableStride, ValueArray& out, ValueArrayMask& mask, bool defaultMaskValue)
{
    ValueWriter writer(out, mask, defaultMaskValue);
    VisitValuesFromClip(defaults, output, bindings, intTableStride, out, writer);
}

void BlendValuesFromClip(const ValueArray& defaults, const ClipOutput& output, const ClipBindings& bindings,
    int32_t intTableStride, bool defaultMaskValue, float weight, ValueArray& blended, ValueArrayWeight& weights,
    ValueArrayMask& blendedMask)
{
    ValueBlender blender(blended, weights, blendedMask, defaultMaskValue, weight);
    VisitValuesFromClip(defaults, output, bindings, intTableStride, blended, blender);
}

namespace
{
// Where each source's slots of one kind come from: its curves, its index array of the kind, its
// fallback values, its weight and whether it blends the fallback where it has no curve.
template<typename T>
struct GatherKind
{
    const float* curves[kMaxClipGatherSources];
    const int16_t* index[kMaxClipGatherSources];
    const T* fallback[kMaxClipGatherSources];
    float weight[kMaxClipGatherSources];
    bool blendUnbound[kMaxClipGatherSources];
    uint32_t count;

    GatherKind(const ClipGatherSource* sources, uint32_t sourceCount, int16_t* ClipBindings::*indexOf,
        const OffsetPtr<T> ValueArray::*fallbackOf)
        : count(sourceCount)
    {
        for (uint32_t c = 0; c < sourceCount; ++c)
        {
            curves[c] = sources[c].m_Output->m_Values.Get();
            index[c] = indexOf != nullptr ? sources[c].m_Bindings->*indexOf : nullptr;
            fallback[c] = (sources[c].m_Fallback->*fallbackOf).Get();
            weight[c] = sources[c].m_Weight;
            blendUnbound[c] = sources[c].m_BlendUnbound;
        }
    }
};

// Positions or scales: each slot summed over the sources in a register (the same lane operations
// as BlendVectorSlot's) and stored once, then finished as the blend's end finishes it. load(curves,
// b) gives a source's slot from its curves. kCount, when not 0, is the number of sources, so that
// the loop over them unrolls and the slots' sums overlap.
template<uint32_t kCount, typename Load>
void GatherLinearVectors(const GatherKind<_float4>& kind, uint32_t slotCount, const _float4* defaults, _float4* out,
    uint8_t* flags, Load load)
{
    namespace lanes = math::lanes;
    const uint32_t count = kCount != 0 ? kCount : kind.count;
    lanes::Register weights[kMaxClipGatherSources];
    for (uint32_t c = 0; c < count; ++c)
        weights[c] = lanes::splat(kind.weight[c]);
    for (uint32_t i = 0; i < slotCount; ++i)
    {
        lanes::Register sum = lanes::zero();
        float weightSum = 0.0f;
        bool written = false;
        for (uint32_t c = 0; c < count; ++c)
        {
            const int b = kind.index[c][i];
            lanes::Register v;
            if (b != -1)
                v = load(kind.curves[c], b);
            else if (kind.blendUnbound[c])
                v = lanes::load(&kind.fallback[c][i].x);
            else
                continue;
            weightSum += kind.weight[c];
            sum = lanes::add(sum, lanes::mul(v, weights[c]));
            written = true;
        }
        flags[i] = written ? 1 : 0;
        if (!written)
            continue;
        if (defaults != nullptr && weightSum < 1.0f)
            sum = lanes::add(sum, lanes::mul(lanes::load(&defaults[i].x), lanes::splat(1.0f - weightSum)));
        lanes::store(&out[i].x, sum);
    }
}

// Positions where every source binds every slot with a finite weight: no slot takes a fallback,
// so every slot's weight sum is the same and is summed once, and the w lane each value would have
// cleared (0 times a finite weight, which leaves the sum at 0) is cleared once on the sum. The same
// bits as GatherLinearVectors.
template<uint32_t kCount>
void GatherBoundPositions(const GatherKind<_float4>& kind, uint32_t slotCount, const _float4* defaults, _float4* out,
    uint8_t* flags, math::lanes::Register keepXYZ)
{
    namespace lanes = math::lanes;
    const uint32_t count = kCount != 0 ? kCount : kind.count;
    lanes::Register weights[kMaxClipGatherSources];
    float weightSum = 0.0f;
    for (uint32_t c = 0; c < count; ++c)
    {
        weights[c] = lanes::splat(kind.weight[c]);
        weightSum += kind.weight[c];
    }
    const bool fill = defaults != nullptr && weightSum < 1.0f;
    const lanes::Register rest = lanes::splat(1.0f - weightSum);
    for (uint32_t i = 0; i < slotCount; ++i)
    {
        lanes::Register sum = lanes::zero();
        for (uint32_t c = 0; c < count; ++c)
            sum = lanes::add(sum, lanes::mul(lanes::load(kind.curves[c] + kind.index[c][i]), weights[c]));
        sum = lanes::bitAnd(sum, keepXYZ);
        if (fill)
            sum = lanes::add(sum, lanes::mul(lanes::load(&defaults[i].x), rest));
        lanes::store(&out[i].x, sum);
        flags[i] = 1;
    }
}

// Whether every source binds each of the kind's slots with a finite weight.
bool BindsEverySlot(const GatherKind<_float4>& kind, uint32_t slotCount)
{
    for (uint32_t c = 0; c < kind.count; ++c)
    {
        // Read whole, without stopping at the first unbound slot, so that the loop runs in lanes.
        const int16_t* index = kind.index[c];
        int unbound = 0;
        for (uint32_t i = 0; i < slotCount; ++i)
            unbound |= index[i] == -1 ? 1 : 0;
        if (unbound != 0 || !std::isfinite(kind.weight[c]))
            return false;
    }
    return true;
}

// The same with the mixers' usual source counts fixed.
template<typename Load>
void GatherLinearVectors(const GatherKind<_float4>& kind, uint32_t slotCount, const _float4* defaults, _float4* out,
    uint8_t* flags, Load load)
{
    switch (kind.count)
    {
    case 2:
        return GatherLinearVectors<2>(kind, slotCount, defaults, out, flags, load);
    case 3:
        return GatherLinearVectors<3>(kind, slotCount, defaults, out, flags, load);
    case 4:
        return GatherLinearVectors<4>(kind, slotCount, defaults, out, flags, load);
    case 8:
        return GatherLinearVectors<8>(kind, slotCount, defaults, out, flags, load);
    default:
        return GatherLinearVectors<0>(kind, slotCount, defaults, out, flags, load);
    }
}

// Rotations: each slot summed over the sources, turned to the sum's side, then finished as the
// blend's end finishes it. value(c, i, v) gives source c's curves for slot i (false when it has
// none).
template<typename Value>
void GatherRotations(const GatherKind<_float4>& kind, uint32_t slotCount, const _float4* defaults, _float4* out,
    uint8_t* flags, Value value)
{
    for (uint32_t i = 0; i < slotCount; ++i)
    {
        _float4 sum = math::float4Zero();
        float weightSum = 0.0f;
        bool written = false;
        for (uint32_t c = 0; c < kind.count; ++c)
        {
            _float4 v;
            if (!value(c, i, v))
            {
                if (!kind.blendUnbound[c])
                    continue;
                v = kind.fallback[c][i];
            }
            const float weight = kind.weight[c];
            weightSum += weight;
            sum += SignAligned(sum, v) * math::_float1(weight);
            written = true;
        }
        flags[i] = written ? 1 : 0;
        if (!written)
            continue;
        if (defaults != nullptr && weightSum < 1.0f)
        {
            sum += SignAligned(sum, defaults[i]) * math::_float1(1.0f - weightSum);
        }
        out[i] = math::normalize(sum);
    }
}
} // namespace

void GatherValuesFromClips(const ClipGatherSource* sources, uint32_t sourceCount, const ValueArray* defaults,
    int32_t intTableStride, ValueArray& blended, ValueArrayMask& mask)
{
    if (sourceCount > kMaxClipGatherSources)
        sourceCount = kMaxClipGatherSources;
    const CurveLoads loads;
    if (blended.m_PositionCount != 0)
    {
        const GatherKind<_float4> kind(
            sources, sourceCount, &ClipBindings::m_PositionIndex, &ValueArray::m_PositionValues);
        const _float4* fill = defaults != nullptr ? defaults->m_PositionValues.Get() : nullptr;
        _float4* out = blended.m_PositionValues.Get();
        uint8_t* flags = mask.m_PositionValues.Get();
        const uint32_t slots = blended.m_PositionCount;
        if (!BindsEverySlot(kind, slots))
            GatherLinearVectors(kind, slots, fill, out, flags,
                [&loads](const float* curves, int b) { return loads.PositionLanes(curves, b); });
        else if (sourceCount == 8)
            GatherBoundPositions<8>(kind, slots, fill, out, flags, loads.m_KeepXYZ);
        else if (sourceCount == 4)
            GatherBoundPositions<4>(kind, slots, fill, out, flags, loads.m_KeepXYZ);
        else if (sourceCount == 2)
            GatherBoundPositions<2>(kind, slots, fill, out, flags, loads.m_KeepXYZ);
        else
            GatherBoundPositions<0>(kind, slots, fill, out, flags, loads.m_KeepXYZ);
    }
    if (blended.m_QuaternionCount != 0)
    {
        const GatherKind<_float4> kind(sources, sourceCount, nullptr, &ValueArray::m_QuaternionValues);
        GatherRotations(kind, blended.m_QuaternionCount,
            defaults != nullptr ? defaults->m_QuaternionValues.Get() : nullptr, blended.m_QuaternionValues.Get(),
            mask.m_QuaternionValues.Get(),
            [&kind, sources](uint32_t c, uint32_t i, _float4& v)
            { return QuaternionFromCurves(kind.curves[c], *sources[c].m_Bindings, i, v); });
    }
    if (blended.m_ScaleCount != 0)
    {
        const GatherKind<_float4> kind(sources, sourceCount, &ClipBindings::m_ScaleIndex, &ValueArray::m_ScaleValues);
        GatherLinearVectors(kind, blended.m_ScaleCount, defaults != nullptr ? defaults->m_ScaleValues.Get() : nullptr,
            blended.m_ScaleValues.Get(), mask.m_ScaleValues.Get(),
            [&loads](const float* curves, int b) { return loads.ScaleLanes(curves, b); });
    }
    if (blended.m_FloatCount != 0)
    {
        const GatherKind<float> kind(sources, sourceCount, &ClipBindings::m_FloatIndex, &ValueArray::m_FloatValues);
        const float* fill = defaults != nullptr ? defaults->m_FloatValues.Get() : nullptr;
        float* out = blended.m_FloatValues.Get();
        uint8_t* flags = mask.m_FloatValues.Get();
        for (uint32_t i = 0; i < blended.m_FloatCount; ++i)
        {
            float sum = 0.0f;
            float weightSum = 0.0f;
            bool written = false;
            for (uint32_t c = 0; c < sourceCount; ++c)
            {
                const int b = kind.index[c][i];
                if (b == -1 && !kind.blendUnbound[c])
                    continue;
                const float weight = kind.weight[c];
                weightSum += weight;
                sum += (b != -1 ? kind.curves[c][b] : kind.fallback[c][i]) * weight;
                written = true;
            }
            flags[i] = written ? 1 : 0;
            if (!written)
                continue;
            if (fill != nullptr && weightSum < 1.0f)
                sum += fill[i] * (1.0f - weightSum);
            out[i] = sum;
        }
    }
    if (blended.m_IntCount != 0)
    {
        const GatherKind<int32_t> kind(sources, sourceCount, nullptr, &ValueArray::m_IntValues);
        int32_t* out = blended.m_IntValues.Get();
        uint8_t* flags = mask.m_IntValues.Get();
        for (uint32_t i = 0; i < blended.m_IntCount; ++i)
        {
            // The heaviest source wins, the first among equals; a NaN weight never does.
            float heaviest = -1.0f;
            bool written = false;
            for (uint32_t c = 0; c < sourceCount; ++c)
            {
                int32_t value;
                if (!IntFromCurve(kind.curves[c], *sources[c].m_Bindings, intTableStride, i, value))
                {
                    if (!kind.blendUnbound[c])
                        continue;
                    value = kind.fallback[c][i];
                }
                if (!written)
                    out[i] = 0;
                written = true;
                if (heaviest < kind.weight[c])
                {
                    heaviest = kind.weight[c];
                    out[i] = value;
                }
            }
            flags[i] = written ? 1 : 0;
        }
    }
}

void DeltasFromClip(const ClipMuscleConstant& constant, const ClipBindings& bindings, const ValueArrayMask& mask,
    ValueArray& starts, ValueArray& stops, ValueArray& references)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    const float* r = ReferenceValues(constant);
    for (uint32_t i = 0; i < starts.m_PositionCount; ++i)
    {
        const int b = bindings.m_PositionIndex[i];
        if (!mask.m_PositionValues.Get()[i] || b == -1)
            continue;
        VectorDeltas(deltas, r, b, 3, 0.0f, starts.m_PositionValues.Get()[i], stops.m_PositionValues.Get()[i],
            references.m_PositionValues.Get()[i]);
    }
    for (uint32_t i = 0; i < starts.m_QuaternionCount; ++i)
    {
        const int c = bindings.m_QuaternionIndex[i] != -1 ? bindings.m_QuaternionIndex[i] : bindings.m_EulerIndex[i];
        if (!mask.m_QuaternionValues.Get()[i] || c == -1)
            continue;
        VectorDeltas(deltas, r, c, 4, 0.0f, starts.m_QuaternionValues.Get()[i], stops.m_QuaternionValues.Get()[i],
            references.m_QuaternionValues.Get()[i]);
    }
    for (uint32_t i = 0; i < starts.m_ScaleCount; ++i)
    {
        const int b = bindings.m_ScaleIndex[i];
        if (!mask.m_ScaleValues.Get()[i] || b == -1)
            continue;
        VectorDeltas(deltas, r, b, 3, 1.0f, starts.m_ScaleValues.Get()[i], stops.m_ScaleValues.Get()[i],
            references.m_ScaleValues.Get()[i]);
    }
    for (uint32_t i = 0; i < starts.m_FloatCount; ++i)
    {
        const int b = bindings.m_FloatIndex[i];
        if (!mask.m_FloatValues.Get()[i] || b == -1)
            continue;
        starts.m_FloatValues.Get()[i] = deltas[b].m_Start;
        stops.m_FloatValues.Get()[i] = deltas[b].m_Stop;
        references.m_FloatValues.Get()[i] = r != nullptr ? r[b] : deltas[b].m_Start;
    }
}

void SkeletonPoseFromValue(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaultPose,
    const ValueArray& values, const SkeletonTQSMap* map, const int32_t* indexArray, skeleton::SkeletonPose& out,
    int32_t index, int32_t stopIndex)
{
    WalkChain(skeleton, index, stopIndex,
        [&](int32_t node)
        {
            const int32_t d = indexArray[node];
            const math::trsX& fallback = defaultPose.m_X.Get()[d];
            math::trsX& x = out.m_X.Get()[node];
            x.t = map[d].m_TIndex == -1 ? fallback.t : values.m_PositionValues.Get()[map[d].m_TIndex];
            x.q = map[d].m_QIndex == -1 ? fallback.q : values.m_QuaternionValues.Get()[map[d].m_QIndex];
            x.s = map[d].m_SIndex == -1 ? fallback.s : values.m_ScaleValues.Get()[map[d].m_SIndex];
        });
}

namespace
{
void WriteNodeValues(const math::trsX& x, const SkeletonTQSMap& channels, ValueArray& out)
{
    if (channels.m_TIndex != -1)
        out.m_PositionValues.Get()[channels.m_TIndex] = x.t;
    if (channels.m_QIndex != -1)
        out.m_QuaternionValues.Get()[channels.m_QIndex] = x.q;
    if (channels.m_SIndex != -1)
        out.m_ScaleValues.Get()[channels.m_SIndex] = x.s;
}
} // namespace

void ValueFromSkeletonPose(
    const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose, const SkeletonTQSMap* map, ValueArray& out)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        WriteNodeValues(pose.m_X.Get()[i], map[i], out);
}

void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose,
    const SkeletonTQSMap* map, const int32_t* indexArray, ValueArray& out, int32_t index, int32_t stopIndex)
{
    WalkChain(skeleton, index, stopIndex,
        [&](int32_t node) { WriteNodeValues(pose.m_X.Get()[node], map[indexArray[node]], out); });
}
} // namespace animation
} // namespace kelvora
