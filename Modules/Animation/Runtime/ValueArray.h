#pragma once

#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Serialization/OffsetPtr.h"

#include <cstdint>

// Value arrays: the bundles of typed values (bools, ints, floats, positions, quaternions, scales)
// that clips, layers, parameters and default poses evaluate into. A constant says, per value, its
// identifier, its type and its slot in the typed array of that type; masks flag the slots in use and
// weights carry the weight accumulated per slot while blending.
namespace kelvora
{
enum ValueType : uint32_t
{
    kFloatType = 1,
    kInt32Type = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kLastType = 10 // a new entry: it holds no slot
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kLastType;
    uint32_t m_Index = 0;
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;
};

struct ValueArray
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<math::_float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<math::_float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<math::_float4> m_ScaleValues;
};

// One byte flag per slot (nonzero set); a mask made from a constant has no bool part.
struct ValueArrayMask
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<uint8_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<uint8_t> m_ScaleValues;
};

// Weights for every kind but bools (whose pair stays empty).
struct ValueArrayWeight
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<float> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
};

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
void SetupValueArrayConstant(ValueArrayConstant* constant, uint32_t type, uint32_t count, memory::Allocator& allocator);
// One entry per element of types, slots numbered per typed array in order of appearance (bools and
// triggers share one numbering); unset or unknown types get no slot.
ValueArrayConstant* CreateValueArrayConstant(const uint32_t* types, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CreateValueArrayConstantCopy(
    const ValueArrayConstant* source, uint32_t count, memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);

ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
// Every value back to what CreateValueArray gives it: zeros, identity quaternions, unit scales.
void ResetValueArray(ValueArray* values);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator);

// The first entry with the id (an entry position, not a slot), or -1.
int FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

void SetValueMask(ValueArrayMask* mask, bool value);
void CopyValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void OrValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void AndValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void InvertValueMask(ValueArrayMask* mask);
void SetValueWeight(ValueArrayWeight* weights, float value);

void ValueArrayCopy(const ValueArray* source, ValueArray* destination);
// map has one element per destination entry: the source entry to copy from, or -1.
void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
    const ValueArrayConstant* destinationConstant, ValueArray* destination, const int* map);
// map has one element per source entry: the destination entry to copy to, or -1.
void ValueArrayReverseCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
    const ValueArrayConstant* destinationConstant, ValueArray* destination, const int* map);
// Copies the slots whose flag is set (the inverse form those whose flag is clear); the bool part
// reads the mask's bool flags, so use it on arrays without bools.
void ValueArrayCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask);
void ValueArrayCopyInverseMask(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask);
// An evaluation's end in one pass: each slot whose flag is clear takes the source's value, and
// every flag is inverted, so the mask then marks the slots that took it. The same as
// InvertValueMask and then the masked ValueArrayCopy.
void ValueArrayFillUnflagged(const ValueArray* source, ValueArray* destination, ValueArrayMask* mask);

// A weighted blend: Begin, one Node per weighted input, then End.
void ValueArrayBlendBegin(ValueArrayMask* mask);
void ValueArrayBlendNode(ValueArray* output, ValueArrayWeight* weights, ValueArrayMask* outputMask,
    const ValueArray* input, const ValueArrayMask* inputMask, float weight);
void ValueArrayBlendEnd(
    ValueArray* output, const ValueArrayMask* mask, const ValueArrayWeight* weights, const ValueArray* defaults);

// One layer over the output; the output mask is set where the output holds nothing yet (the base
// is read there) and is cleared for every slot written.
void ValueArrayAdd(const ValueArray* base, const ValueArray* input, const ValueArrayMask* inputMask, float weight,
    bool additive, ValueArray* output, ValueArrayMask* outputMask);
// Absolute values become differences from the reference.
void ValueArraySub(const ValueArray* reference, ValueArray* io, const ValueArrayMask* mask);
// Spreads the start-to-stop mismatch of a looping clip over t.
void ValueArrayLoop(
    const ValueArray* start, const ValueArray* stop, ValueArray* io, float t, const ValueArrayMask* mask);
} // namespace kelvora
