#include "Modules/Animation/Runtime/ValueArray.h"

#include "Modules/Animation/Runtime/ValueBlendSlot.h"

#include "Modules/Animation/Humanoid/TransformX.h"

#include <algorithm>
#include <cstring>

namespace kelvora
{
namespace
{
using math::_float4;

// Slot counts per kind, in the order of the records' pairs: bools, ints, floats, positions,
// quaternions, scales.
struct ValueKindCounts
{
    uint32_t counts[6] = {};
};

int ValueKindOf(uint32_t type)
{
    switch (type)
    {
    case kBoolType:
    case kTriggerType:
        return 0;
    case kInt32Type:
        return 1;
    case kFloatType:
        return 2;
    case kPositionType:
        return 3;
    case kQuaternionType:
        return 4;
    case kScaleType:
        return 5;
    default:
        return -1;
    }
}

ValueKindCounts CountValueKinds(const ValueArrayConstant* constant)
{
    ValueKindCounts result;
    if (constant == nullptr)
        return result;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        const int kind = ValueKindOf(constant->m_ValueArray[i].m_Type);
        if (kind >= 0)
            ++result.counts[kind];
    }
    return result;
}

// Each part keeps its blob alignment: bytes 1, ints and floats 4, vectors 8.
template<typename T>
void AllocateValuePart(
    uint32_t& count, OffsetPtr<T>& pointer, uint32_t wanted, const T& value, memory::Allocator& allocator)
{
    count = wanted;
    pointer.Set(allocator.ConstructArray<T>(wanted, value, alignof(T)));
}

template<typename Record>
void FreeValueParts(Record* record, memory::Allocator& allocator)
{
    allocator.Deallocate(record->m_BoolValues);
    allocator.Deallocate(record->m_IntValues);
    allocator.Deallocate(record->m_FloatValues);
    allocator.Deallocate(record->m_PositionValues);
    allocator.Deallocate(record->m_QuaternionValues);
    allocator.Deallocate(record->m_ScaleValues);
    allocator.Deallocate(record);
}

// Calls fn(flags, count) for the five non-bool parts of a mask.
template<typename Mask, typename Fn>
void ForEachMaskPart(Mask* mask, Fn fn)
{
    fn(mask->m_IntValues.Get(), mask->m_IntCount);
    fn(mask->m_FloatValues.Get(), mask->m_FloatCount);
    fn(mask->m_PositionValues.Get(), mask->m_PositionCount);
    fn(mask->m_QuaternionValues.Get(), mask->m_QuaternionCount);
    fn(mask->m_ScaleValues.Get(), mask->m_ScaleCount);
}

template<typename Fn>
void ForEachMaskPartPair(ValueArrayMask* destination, const ValueArrayMask* source, Fn fn)
{
    fn(destination->m_IntValues.Get(), source->m_IntValues.Get(), destination->m_IntCount);
    fn(destination->m_FloatValues.Get(), source->m_FloatValues.Get(), destination->m_FloatCount);
    fn(destination->m_PositionValues.Get(), source->m_PositionValues.Get(), destination->m_PositionCount);
    fn(destination->m_QuaternionValues.Get(), source->m_QuaternionValues.Get(), destination->m_QuaternionCount);
    fn(destination->m_ScaleValues.Get(), source->m_ScaleValues.Get(), destination->m_ScaleCount);
}

// Copies one value of the given type from source slot s to destination slot d.
void CopyTypedValue(uint32_t type, const ValueArray* source, uint32_t s, ValueArray* destination, uint32_t d)
{
    switch (type)
    {
    case kBoolType:
    case kTriggerType:
        destination->m_BoolValues[d] = source->m_BoolValues[s];
        break;
    case kFloatType:
        destination->m_FloatValues[d] = source->m_FloatValues[s];
        break;
    case kInt32Type:
        destination->m_IntValues[d] = source->m_IntValues[s];
        break;
    case kPositionType:
        destination->m_PositionValues[d] = source->m_PositionValues[s];
        break;
    case kQuaternionType:
        destination->m_QuaternionValues[d] = source->m_QuaternionValues[s];
        break;
    case kScaleType:
        destination->m_ScaleValues[d] = source->m_ScaleValues[s];
        break;
    default:
        break;
    }
}

void CopyMappedValue(
    const ValueConstant& from, const ValueArray* source, const ValueConstant& to, ValueArray* destination)
{
    if (from.m_Type != to.m_Type)
        return;
    CopyTypedValue(to.m_Type, source, from.m_Index, destination, to.m_Index);
}

template<typename T>
void CopyMaskedPart(const T* source, T* destination, const uint8_t* flags, uint32_t count, bool wanted)
{
    for (uint32_t i = 0; i < count; ++i)
        if ((flags[i] != 0) == wanted)
            destination[i] = source[i];
}

void CopyMasked(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask, bool wanted)
{
    CopyMaskedPart(source->m_PositionValues.Get(), destination->m_PositionValues.Get(), mask->m_PositionValues.Get(),
        destination->m_PositionCount, wanted);
    CopyMaskedPart(source->m_QuaternionValues.Get(), destination->m_QuaternionValues.Get(),
        mask->m_QuaternionValues.Get(), destination->m_QuaternionCount, wanted);
    CopyMaskedPart(source->m_ScaleValues.Get(), destination->m_ScaleValues.Get(), mask->m_ScaleValues.Get(),
        destination->m_ScaleCount, wanted);
    CopyMaskedPart(source->m_FloatValues.Get(), destination->m_FloatValues.Get(), mask->m_FloatValues.Get(),
        destination->m_FloatCount, wanted);
    CopyMaskedPart(source->m_IntValues.Get(), destination->m_IntValues.Get(), mask->m_IntValues.Get(),
        destination->m_IntCount, wanted);
    CopyMaskedPart(source->m_BoolValues.Get(), destination->m_BoolValues.Get(), mask->m_BoolValues.Get(),
        destination->m_BoolCount, wanted);
}

template<bool kQuaternion>
void BlendVectorNode(_float4* output, float* weights, uint8_t* outputMask, const _float4* input,
    const uint8_t* inputMask, uint32_t count, float weight)
{
    for (uint32_t i = 0; i < count; ++i)
        if (inputMask[i] != 0)
            BlendVectorSlot<kQuaternion>(output[i], weights[i], outputMask[i], input[i], weight);
}

void BlendVectorEnd(_float4* output, const float* weights, const uint8_t* mask, const _float4* defaults, uint32_t count,
    bool quaternion)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (mask[i] == 0)
            continue;
        if (defaults != nullptr && weights[i] < 1.0f)
        {
            const _float4 value = quaternion ? SignAligned(output[i], defaults[i]) : defaults[i];
            output[i] += value * math::_float1(1.0f - weights[i]);
        }
        if (quaternion)
            output[i] = math::normalize(output[i]);
    }
}

// The base a layer reads: the base array where the output holds nothing yet, else the output.
template<typename T>
const T& LayerBase(const T* base, const T* output, const uint8_t* outputMask, uint32_t i)
{
    return outputMask[i] != 0 ? base[i] : output[i];
}
} // namespace

void SetupValueArrayConstant(ValueArrayConstant* constant, uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    constant->m_Count = count;
    ValueConstant* entries = allocator.ConstructArray<ValueConstant>(count, ValueConstant(), 4);
    for (uint32_t i = 0; entries != nullptr && i < count; ++i)
    {
        entries[i].m_Type = type;
        entries[i].m_Index = i;
    }
    constant->m_ValueArray.Set(entries);
}

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>(4);
    if (constant != nullptr)
        SetupValueArrayConstant(constant, type, count, allocator);
    return constant;
}

ValueArrayConstant* CreateValueArrayConstant(const uint32_t* types, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>(4);
    if (constant == nullptr)
        return nullptr;
    constant->m_Count = count;
    ValueConstant* entries = allocator.ConstructArray<ValueConstant>(count, ValueConstant(), 4);
    constant->m_ValueArray.Set(entries);
    uint32_t next[6] = {};
    for (uint32_t i = 0; entries != nullptr && i < count; ++i)
    {
        entries[i].m_Type = types[i];
        const int kind = ValueKindOf(types[i]);
        if (kind >= 0)
            entries[i].m_Index = next[kind]++;
    }
    return constant;
}

ValueArrayConstant* CreateValueArrayConstantCopy(
    const ValueArrayConstant* source, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>(4);
    if (constant == nullptr)
        return nullptr;
    constant->m_Count = count;
    ValueConstant* entries = allocator.ConstructArray<ValueConstant>(count, ValueConstant(), 4);
    for (uint32_t i = 0; entries != nullptr && i < count; ++i)
        entries[i] = source->m_ValueArray[i];
    constant->m_ValueArray.Set(entries);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_ValueArray);
    allocator.Deallocate(constant);
}

ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    ValueArray* values = allocator.Construct<ValueArray>(4);
    if (values == nullptr)
        return nullptr;
    const ValueKindCounts kinds = CountValueKinds(constant);
    AllocateValuePart(values->m_BoolCount, values->m_BoolValues, kinds.counts[0], uint8_t(0), allocator);
    AllocateValuePart(values->m_IntCount, values->m_IntValues, kinds.counts[1], int32_t(0), allocator);
    AllocateValuePart(values->m_FloatCount, values->m_FloatValues, kinds.counts[2], 0.0f, allocator);
    AllocateValuePart(
        values->m_PositionCount, values->m_PositionValues, kinds.counts[3], math::float4Zero(), allocator);
    AllocateValuePart(
        values->m_QuaternionCount, values->m_QuaternionValues, kinds.counts[4], math::quatIdentity(), allocator);
    AllocateValuePart(values->m_ScaleCount, values->m_ScaleValues, kinds.counts[5], math::float4One(), allocator);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values != nullptr)
        FreeValueParts(values, allocator);
}

void ResetValueArray(ValueArray* values)
{
    auto fill = [](auto* slots, uint32_t count, const auto& value)
    {
        for (uint32_t i = 0; i < count; ++i)
            slots[i] = value;
    };
    fill(values->m_BoolValues.Get(), values->m_BoolCount, uint8_t(0));
    fill(values->m_IntValues.Get(), values->m_IntCount, int32_t(0));
    fill(values->m_FloatValues.Get(), values->m_FloatCount, 0.0f);
    fill(values->m_PositionValues.Get(), values->m_PositionCount, math::float4Zero());
    fill(values->m_QuaternionValues.Get(), values->m_QuaternionCount, math::quatIdentity());
    fill(values->m_ScaleValues.Get(), values->m_ScaleCount, math::float4One());
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    ValueArrayMask* mask = allocator.Construct<ValueArrayMask>(4);
    if (mask == nullptr)
        return nullptr;
    const ValueKindCounts kinds = CountValueKinds(constant);
    AllocateValuePart(mask->m_IntCount, mask->m_IntValues, kinds.counts[1], uint8_t(0), allocator);
    AllocateValuePart(mask->m_FloatCount, mask->m_FloatValues, kinds.counts[2], uint8_t(0), allocator);
    AllocateValuePart(mask->m_PositionCount, mask->m_PositionValues, kinds.counts[3], uint8_t(0), allocator);
    AllocateValuePart(mask->m_QuaternionCount, mask->m_QuaternionValues, kinds.counts[4], uint8_t(0), allocator);
    AllocateValuePart(mask->m_ScaleCount, mask->m_ScaleValues, kinds.counts[5], uint8_t(0), allocator);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask != nullptr)
        FreeValueParts(mask, allocator);
}

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    ValueArrayWeight* weights = allocator.Construct<ValueArrayWeight>(4);
    if (weights == nullptr)
        return nullptr;
    const ValueKindCounts kinds = CountValueKinds(constant);
    AllocateValuePart(weights->m_IntCount, weights->m_IntValues, kinds.counts[1], 0.0f, allocator);
    AllocateValuePart(weights->m_FloatCount, weights->m_FloatValues, kinds.counts[2], 0.0f, allocator);
    AllocateValuePart(weights->m_PositionCount, weights->m_PositionValues, kinds.counts[3], 0.0f, allocator);
    AllocateValuePart(weights->m_QuaternionCount, weights->m_QuaternionValues, kinds.counts[4], 0.0f, allocator);
    AllocateValuePart(weights->m_ScaleCount, weights->m_ScaleValues, kinds.counts[5], 0.0f, allocator);
    return weights;
}

void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator)
{
    if (weights != nullptr)
        FreeValueParts(weights, allocator);
}

int FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return static_cast<int>(i);
    return -1;
}

void SetValueMask(ValueArrayMask* mask, bool value)
{
    ForEachMaskPart(mask,
        [value](uint8_t* flags, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
                flags[i] = value ? 1 : 0;
        });
}

void CopyValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    ForEachMaskPartPair(destination, source,
        [](uint8_t* to, const uint8_t* from, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
                to[i] = from[i];
        });
}

void OrValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    ForEachMaskPartPair(destination, source,
        [](uint8_t* to, const uint8_t* from, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
                to[i] = (to[i] != 0 || from[i] != 0) ? 1 : 0;
        });
}

void AndValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    ForEachMaskPartPair(destination, source,
        [](uint8_t* to, const uint8_t* from, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
                to[i] = (to[i] != 0 && from[i] != 0) ? 1 : 0;
        });
}

void InvertValueMask(ValueArrayMask* mask)
{
    ForEachMaskPart(mask,
        [](uint8_t* flags, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
                flags[i] = flags[i] != 0 ? 0 : 1;
        });
}

void SetValueWeight(ValueArrayWeight* weights, float value)
{
    ForEachMaskPart(weights,
        [value](float* slots, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
                slots[i] = value;
        });
}

void ValueArrayCopy(const ValueArray* source, ValueArray* destination)
{
    auto copyPart = [](const auto* from, uint32_t fromCount, auto* to, uint32_t toCount)
    {
        const uint32_t count = fromCount < toCount ? fromCount : toCount;
        for (uint32_t i = 0; i < count; ++i)
            to[i] = from[i];
    };
    copyPart(
        source->m_BoolValues.Get(), source->m_BoolCount, destination->m_BoolValues.Get(), destination->m_BoolCount);
    copyPart(source->m_IntValues.Get(), source->m_IntCount, destination->m_IntValues.Get(), destination->m_IntCount);
    copyPart(
        source->m_FloatValues.Get(), source->m_FloatCount, destination->m_FloatValues.Get(), destination->m_FloatCount);
    copyPart(source->m_PositionValues.Get(), source->m_PositionCount, destination->m_PositionValues.Get(),
        destination->m_PositionCount);
    copyPart(source->m_QuaternionValues.Get(), source->m_QuaternionCount, destination->m_QuaternionValues.Get(),
        destination->m_QuaternionCount);
    copyPart(
        source->m_ScaleValues.Get(), source->m_ScaleCount, destination->m_ScaleValues.Get(), destination->m_ScaleCount);
}

void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
    const ValueArrayConstant* destinationConstant, ValueArray* destination, const int* map)
{
    for (uint32_t i = 0; i < destinationConstant->m_Count; ++i)
    {
        const int j = map[i];
        if (j != -1)
            CopyMappedValue(sourceConstant->m_ValueArray[j], source, destinationConstant->m_ValueArray[i], destination);
    }
}

void ValueArrayReverseCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
    const ValueArrayConstant* destinationConstant, ValueArray* destination, const int* map)
{
    for (uint32_t i = 0; i < sourceConstant->m_Count; ++i)
    {
        const int j = map[i];
        if (j != -1)
            CopyMappedValue(sourceConstant->m_ValueArray[i], source, destinationConstant->m_ValueArray[j], destination);
    }
}

void ValueArrayCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask)
{
    CopyMasked(source, destination, mask, true);
}

void ValueArrayCopyInverseMask(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask)
{
    CopyMasked(source, destination, mask, false);
}

namespace
{
template<typename T>
void FillUnflaggedPart(const T* source, T* destination, uint8_t* flags, uint32_t count)
{
    // A part with no values may have no arrays at all.
    if (count == 0)
        return;
    // Where the evaluation wrote every slot (weights that cover them all) nothing is copied.
    if (std::memchr(flags, 0, count) == nullptr)
    {
        std::memset(flags, 0, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const bool fill = flags[i] == 0;
        if (fill)
            destination[i] = source[i];
        flags[i] = fill ? 1 : 0;
    }
}
} // namespace

void ValueArrayFillUnflagged(const ValueArray* source, ValueArray* destination, ValueArrayMask* mask)
{
    FillUnflaggedPart(source->m_PositionValues.Get(), destination->m_PositionValues.Get(), mask->m_PositionValues.Get(),
        destination->m_PositionCount);
    FillUnflaggedPart(source->m_QuaternionValues.Get(), destination->m_QuaternionValues.Get(),
        mask->m_QuaternionValues.Get(), destination->m_QuaternionCount);
    FillUnflaggedPart(source->m_ScaleValues.Get(), destination->m_ScaleValues.Get(), mask->m_ScaleValues.Get(),
        destination->m_ScaleCount);
    FillUnflaggedPart(source->m_FloatValues.Get(), destination->m_FloatValues.Get(), mask->m_FloatValues.Get(),
        destination->m_FloatCount);
    FillUnflaggedPart(
        source->m_IntValues.Get(), destination->m_IntValues.Get(), mask->m_IntValues.Get(), destination->m_IntCount);
    // Bool flags, where a mask has them, are not inverted (no mask operation touches them) and pick
    // the bools they flag.
    CopyMaskedPart(source->m_BoolValues.Get(), destination->m_BoolValues.Get(), mask->m_BoolValues.Get(),
        std::min(destination->m_BoolCount, mask->m_BoolCount), true);
}

void ValueArrayBlendBegin(ValueArrayMask* mask)
{
    SetValueMask(mask, false);
}

void ValueArrayBlendNode(ValueArray* output, ValueArrayWeight* weights, ValueArrayMask* outputMask,
    const ValueArray* input, const ValueArrayMask* inputMask, float weight)
{
    BlendVectorNode<false>(output->m_PositionValues.Get(), weights->m_PositionValues.Get(),
        outputMask->m_PositionValues.Get(), input->m_PositionValues.Get(), inputMask->m_PositionValues.Get(),
        output->m_PositionCount, weight);
    BlendVectorNode<true>(output->m_QuaternionValues.Get(), weights->m_QuaternionValues.Get(),
        outputMask->m_QuaternionValues.Get(), input->m_QuaternionValues.Get(), inputMask->m_QuaternionValues.Get(),
        output->m_QuaternionCount, weight);
    BlendVectorNode<false>(output->m_ScaleValues.Get(), weights->m_ScaleValues.Get(), outputMask->m_ScaleValues.Get(),
        input->m_ScaleValues.Get(), inputMask->m_ScaleValues.Get(), output->m_ScaleCount, weight);
    float* floatValues = output->m_FloatValues.Get();
    float* floatWeights = weights->m_FloatValues.Get();
    uint8_t* floatMask = outputMask->m_FloatValues.Get();
    const float* floatInput = input->m_FloatValues.Get();
    const uint8_t* floatInputMask = inputMask->m_FloatValues.Get();
    const uint32_t floatCount = output->m_FloatCount;
    for (uint32_t i = 0; i < floatCount; ++i)
        if (floatInputMask[i] != 0)
            BlendFloatSlot(floatValues[i], floatWeights[i], floatMask[i], floatInput[i], weight);
    for (uint32_t i = 0; i < output->m_IntCount; ++i)
        if (inputMask->m_IntValues[i] != 0)
            BlendIntSlot(output->m_IntValues[i], weights->m_IntValues[i], outputMask->m_IntValues[i],
                input->m_IntValues[i], weight);
}

void ValueArrayBlendEnd(
    ValueArray* output, const ValueArrayMask* mask, const ValueArrayWeight* weights, const ValueArray* defaults)
{
    BlendVectorEnd(output->m_PositionValues.Get(), weights->m_PositionValues.Get(), mask->m_PositionValues.Get(),
        defaults != nullptr ? defaults->m_PositionValues.Get() : nullptr, output->m_PositionCount, false);
    BlendVectorEnd(output->m_QuaternionValues.Get(), weights->m_QuaternionValues.Get(), mask->m_QuaternionValues.Get(),
        defaults != nullptr ? defaults->m_QuaternionValues.Get() : nullptr, output->m_QuaternionCount, true);
    BlendVectorEnd(output->m_ScaleValues.Get(), weights->m_ScaleValues.Get(), mask->m_ScaleValues.Get(),
        defaults != nullptr ? defaults->m_ScaleValues.Get() : nullptr, output->m_ScaleCount, false);
    if (defaults == nullptr)
        return;
    for (uint32_t i = 0; i < output->m_FloatCount; ++i)
        if (mask->m_FloatValues[i] != 0 && weights->m_FloatValues[i] < 1.0f)
            output->m_FloatValues[i] += defaults->m_FloatValues[i] * (1.0f - weights->m_FloatValues[i]);
}

void ValueArrayAdd(const ValueArray* base, const ValueArray* input, const ValueArrayMask* inputMask, float weight,
    bool additive, ValueArray* output, ValueArrayMask* outputMask)
{
    const math::_float1 w(weight);
    auto addVectors = [&](const _float4* baseValues, const _float4* in, const uint8_t* inMask, _float4* out,
                          uint8_t* outMask, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (inMask[i] == 0)
                continue;
            const _float4 b = LayerBase(baseValues, out, outMask, i);
            if (additive)
                out[i] = b + in[i] * w;
            else
                out[i] = weight < 1.0f ? b + (in[i] - b) * w : in[i];
            outMask[i] = 0;
        }
    };
    addVectors(base->m_PositionValues.Get(), input->m_PositionValues.Get(), inputMask->m_PositionValues.Get(),
        output->m_PositionValues.Get(), outputMask->m_PositionValues.Get(), input->m_PositionCount);
    addVectors(base->m_ScaleValues.Get(), input->m_ScaleValues.Get(), inputMask->m_ScaleValues.Get(),
        output->m_ScaleValues.Get(), outputMask->m_ScaleValues.Get(), input->m_ScaleCount);
    for (uint32_t i = 0; i < input->m_QuaternionCount; ++i)
    {
        if (inputMask->m_QuaternionValues[i] == 0)
            continue;
        const _float4 b = LayerBase(
            base->m_QuaternionValues.Get(), output->m_QuaternionValues.Get(), outputMask->m_QuaternionValues.Get(), i);
        const _float4& in = input->m_QuaternionValues[i];
        if (additive)
            output->m_QuaternionValues[i] = math::quatMul(b, math::quatWeight(in, weight));
        else
            output->m_QuaternionValues[i] = weight < 1.0f ? math::normalize(b + (SignAligned(b, in) - b) * w) : in;
        outputMask->m_QuaternionValues[i] = 0;
    }
    for (uint32_t i = 0; i < input->m_FloatCount; ++i)
    {
        if (inputMask->m_FloatValues[i] == 0)
            continue;
        const float b
            = LayerBase(base->m_FloatValues.Get(), output->m_FloatValues.Get(), outputMask->m_FloatValues.Get(), i);
        const float in = input->m_FloatValues[i];
        if (additive)
            output->m_FloatValues[i] = b + in * weight;
        else
            output->m_FloatValues[i] = weight < 1.0f ? (1.0f - weight) * b + weight * in : in;
        outputMask->m_FloatValues[i] = 0;
    }
    for (uint32_t i = 0; i < input->m_IntCount; ++i)
    {
        if (inputMask->m_IntValues[i] == 0)
            continue;
        const int32_t b
            = LayerBase(base->m_IntValues.Get(), output->m_IntValues.Get(), outputMask->m_IntValues.Get(), i);
        output->m_IntValues[i] = weight > 0.5f ? input->m_IntValues[i] : b;
        outputMask->m_IntValues[i] = 0;
    }
}

void ValueArraySub(const ValueArray* reference, ValueArray* io, const ValueArrayMask* mask)
{
    auto subVectors = [](const _float4* ref, _float4* values, const uint8_t* flags, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            if (flags[i] != 0)
                values[i] = values[i] - ref[i];
    };
    subVectors(reference->m_PositionValues.Get(), io->m_PositionValues.Get(), mask->m_PositionValues.Get(),
        io->m_PositionCount);
    subVectors(reference->m_ScaleValues.Get(), io->m_ScaleValues.Get(), mask->m_ScaleValues.Get(), io->m_ScaleCount);
    for (uint32_t i = 0; i < io->m_QuaternionCount; ++i)
        if (mask->m_QuaternionValues[i] != 0)
            io->m_QuaternionValues[i] = math::normalize(
                math::quatMul(math::quatConj(reference->m_QuaternionValues[i]), io->m_QuaternionValues[i]));
    for (uint32_t i = 0; i < io->m_FloatCount; ++i)
        if (mask->m_FloatValues[i] != 0)
            io->m_FloatValues[i] -= reference->m_FloatValues[i];
}

void ValueArrayLoop(
    const ValueArray* start, const ValueArray* stop, ValueArray* io, float t, const ValueArrayMask* mask)
{
    const math::_float1 w(t);
    auto loopVectors
        = [&w](const _float4* from, const _float4* to, _float4* values, const uint8_t* flags, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            if (flags[i] != 0)
                values[i] = values[i] + (from[i] - to[i]) * w;
    };
    loopVectors(start->m_PositionValues.Get(), stop->m_PositionValues.Get(), io->m_PositionValues.Get(),
        mask->m_PositionValues.Get(), io->m_PositionCount);
    loopVectors(start->m_ScaleValues.Get(), stop->m_ScaleValues.Get(), io->m_ScaleValues.Get(),
        mask->m_ScaleValues.Get(), io->m_ScaleCount);
    for (uint32_t i = 0; i < io->m_QuaternionCount; ++i)
        if (mask->m_QuaternionValues[i] != 0)
        {
            const _float4 mismatch
                = math::quatMul(math::quatConj(stop->m_QuaternionValues[i]), start->m_QuaternionValues[i]);
            io->m_QuaternionValues[i]
                = math::normalize(math::quatMul(io->m_QuaternionValues[i], math::quatWeight(mismatch, t)));
        }
    for (uint32_t i = 0; i < io->m_FloatCount; ++i)
        if (mask->m_FloatValues[i] != 0)
            io->m_FloatValues[i] += (start->m_FloatValues[i] - stop->m_FloatValues[i]) * t;
}
} // namespace kelvora
