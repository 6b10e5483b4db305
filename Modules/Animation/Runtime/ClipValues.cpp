#include "Modules/Animation/Runtime/ClipValues.h"

#include "Modules/Animation/Runtime/ValueBlendSlot.h"
#include "Runtime/Core/Math/Rotation.h"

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

// Every slot of the given counts with its value from the clip's output (or the fallback where
// unbound) and whether a curve gave it: visitor.Position, Quaternion, Scale, Float and Int.
template<typename Visitor>
void VisitValuesFromClip(const ValueArray& defaults, const ClipOutput& output, const ClipBindings& bindings,
    int32_t intTableStride, const ValueArray& counts, Visitor& visitor)
{
    const float* v = output.m_Values.Get();
    // A three-curve slot loads as one vector with its w lane replaced (the same bits as building it
    // float by float): a clip output holds one float past its curves for the last slot's load.
    const math::lanes::Register keepXYZ = math::lanes::fromBits(~0u, ~0u, ~0u, 0u);
    const math::lanes::Register unitW = math::lanes::set(0.0f, 0.0f, 0.0f, 1.0f);
    SlotsFromClip(
        bindings.m_PositionIndex, defaults.m_PositionValues.Get(), counts.m_PositionCount,
        [v, keepXYZ](int b) { return _float4(math::lanes::bitAnd(math::lanes::load(v + b), keepXYZ)); },
        [&visitor](uint32_t i, const _float4& value, bool bound) { visitor.Position(i, value, bound); });
    {
        const int16_t* quaternionIndex = bindings.m_QuaternionIndex;
        const int16_t* eulerIndex = bindings.m_EulerIndex;
        const _float4* fallback = defaults.m_QuaternionValues.Get();
        const uint32_t count = counts.m_QuaternionCount;
        for (uint32_t i = 0; i < count; ++i)
        {
            const int b = quaternionIndex[i];
            const int e = eulerIndex[i];
            if (b != -1)
                visitor.Quaternion(i, _float4(math::lanes::load(v + b)), true);
            else if (e != -1)
                visitor.Quaternion(i, QuaternionFromEulerDegrees(v + e, bindings.m_EulerOrder[i]), true);
            else
                visitor.Quaternion(i, fallback[i], false);
        }
    }
    SlotsFromClip(
        bindings.m_ScaleIndex, defaults.m_ScaleValues.Get(), counts.m_ScaleCount,
        [v, keepXYZ, unitW](int b)
        { return _float4(math::lanes::bitOr(math::lanes::bitAnd(math::lanes::load(v + b), keepXYZ), unitW)); },
        [&visitor](uint32_t i, const _float4& value, bool bound) { visitor.Scale(i, value, bound); });
    SlotsFromClip(
        bindings.m_FloatIndex, defaults.m_FloatValues.Get(), counts.m_FloatCount, [v](int b) { return v[b]; },
        [&visitor](uint32_t i, float value, bool bound) { visitor.Float(i, value, bound); });
    // An int curve's value is an index into the clip's table of object references; a damaged curve
    // may hold any float, and a value that names no entry leaves the slot as an unbound one.
    const uint8_t* remap = bindings.m_IntegerRemap;
    const float entries = static_cast<float>(bindings.m_IntegerRemapCount);
    const int32_t* fallback = defaults.m_IntValues.Get();
    for (uint32_t i = 0; i < counts.m_IntCount; ++i)
    {
        const int b = bindings.m_IntIndex[i];
        const float entry = b != -1 ? v[b] : -1.0f;
        if (entry >= 0.0f && entry < entries)
        {
            int32_t value;
            std::memcpy(&value, remap + size_t(intTableStride) * static_cast<uint32_t>(entry), sizeof(int32_t));
            visitor.Int(i, value, true);
        }
        else
        {
            visitor.Int(i, fallback[i], false);
        }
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
