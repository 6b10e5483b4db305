#include "Modules/Animation/Runtime/ValueArray.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvora;

namespace
{
// One value of each kind a blend reads, built from the constant the blend tests share.
struct BlendValues
{
    ValueArray* values;
    ValueArrayMask* mask;
};
} // namespace

class ValueArrayTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        const uint32_t types[] = { kFloatType, kInt32Type, kPositionType, kQuaternionType, kScaleType };
        m_Constant = CreateValueArrayConstant(types, 5, m_Allocator);
    }
    void TearDown() override
    {
        for (ValueArray* values : m_Arrays)
            DestroyValueArray(values, m_Allocator);
        for (ValueArrayMask* mask : m_Masks)
            DestroyValueArrayMask(mask, m_Allocator);
        DestroyValueArrayWeight(m_Weights, m_Allocator);
        DestroyValueArrayConstant(m_Constant, m_Allocator);
        HumanoidRecordTest::TearDown();
    }

    ValueArray* NewArray()
    {
        m_Arrays.push_back(CreateValueArray(m_Constant, m_Allocator));
        return m_Arrays.back();
    }
    ValueArrayMask* NewMask(bool set)
    {
        m_Masks.push_back(CreateValueArrayMask(m_Constant, m_Allocator));
        SetValueMask(m_Masks.back(), set);
        return m_Masks.back();
    }
    BlendValues Input(float f, int i, const math::_float4& q)
    {
        ValueArray* values = NewArray();
        values->m_FloatValues[0] = f;
        values->m_IntValues[0] = i;
        values->m_PositionValues[0] = math::_float4(f, 0, 0, 0);
        values->m_QuaternionValues[0] = q;
        return { values, NewMask(true) };
    }
    // Begin, one node per input, end.
    ValueArray* Blend(const std::vector<std::pair<BlendValues, float>>& inputs, const ValueArray* defaults)
    {
        ValueArray* output = NewArray();
        ValueArrayMask* mask = NewMask(false);
        if (m_Weights == nullptr)
            m_Weights = CreateValueArrayWeight(m_Constant, m_Allocator);
        ValueArrayBlendBegin(mask);
        for (const auto& input : inputs)
            ValueArrayBlendNode(output, m_Weights, mask, input.first.values, input.first.mask, input.second);
        ValueArrayBlendEnd(output, mask, m_Weights, defaults);
        return output;
    }

    ValueArrayConstant* m_Constant = nullptr;
    ValueArrayWeight* m_Weights = nullptr;
    std::vector<ValueArray*> m_Arrays;
    std::vector<ValueArrayMask*> m_Masks;
};

TEST_F(ValueArrayTest, ConstantsNumberSlotsPerKindAndNewArraysHoldNeutralValues)
{
    const uint32_t types[] = { kFloatType, kBoolType, kFloatType, kTriggerType, kPositionType, kLastType, 42 };
    ValueArrayConstant* constant = CreateValueArrayConstant(types, 7, m_Allocator);
    const uint32_t expectedIndex[] = { 0, 0, 1, 1, 0, 0, 0 };
    for (uint32_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(types[i], constant->m_ValueArray[i].m_Type) << i;
        EXPECT_EQ(expectedIndex[i], constant->m_ValueArray[i].m_Index) << i;
        EXPECT_EQ(0u, constant->m_ValueArray[i].m_ID) << i;
    }

    ValueArray* values = CreateValueArray(constant, m_Allocator);
    EXPECT_EQ(2u, values->m_BoolCount);
    EXPECT_EQ(2u, values->m_FloatCount);
    EXPECT_EQ(1u, values->m_PositionCount);
    EXPECT_EQ(0u, values->m_IntCount);
    EXPECT_TRUE(values->m_IntValues.IsNull());
    EXPECT_EQ(math::_float4(0, 0, 0, 0), values->m_PositionValues[0]);
    ValueArrayMask* mask = CreateValueArrayMask(constant, m_Allocator);
    EXPECT_EQ(0u, mask->m_BoolCount) << "a mask from a constant has no bool part";
    EXPECT_EQ(2u, mask->m_FloatCount);
    DestroyValueArrayMask(mask, m_Allocator);
    DestroyValueArray(values, m_Allocator);
    DestroyValueArrayConstant(constant, m_Allocator);

    ValueArray* fresh = NewArray();
    EXPECT_EQ(math::_float4(0, 0, 0, 1), fresh->m_QuaternionValues[0]);
    EXPECT_EQ(math::_float4(1, 1, 1, 1), fresh->m_ScaleValues[0]);
    EXPECT_EQ(0, fresh->m_IntValues[0]);
    EXPECT_EQ(0.0f, fresh->m_FloatValues[0]);
}

TEST_F(ValueArrayTest, FindValueIndexAnswersTheFirstEntryPosition)
{
    m_Constant->m_ValueArray[1].m_ID = 77;
    m_Constant->m_ValueArray[3].m_ID = 77;
    EXPECT_EQ(1, FindValueIndex(m_Constant, 77));
    EXPECT_EQ(-1, FindValueIndex(m_Constant, 78));
    EXPECT_EQ(-1, FindValueIndex(nullptr, 77));
}

TEST_F(ValueArrayTest, BlendFillsMissingWeightFromDefaultsAndIntsKeepTheHeaviestFirst)
{
    ValueArray* defaults = NewArray();
    defaults->m_FloatValues[0] = 10.0f;
    defaults->m_PositionValues[0] = math::_float4(10, 0, 0, 0);
    const math::_float4 identity(0, 0, 0, 1);
    const BlendValues a = Input(2.0f, 7, identity);
    const BlendValues b = Input(4.0f, 8, identity);
    ValueArray* output = Blend({ { a, 0.3f }, { b, 0.2f } }, defaults);
    EXPECT_NEAR(0.3 * 2 + 0.2 * 4 + 0.5 * 10, output->m_FloatValues[0], 1e-5);
    EXPECT_NEAR(0.3 * 2 + 0.2 * 4 + 0.5 * 10, output->m_PositionValues[0].x, 1e-5);
    EXPECT_EQ(7, output->m_IntValues[0]);

    const BlendValues c = Input(0.0f, 9, identity);
    ValueArray* ints = Blend({ { a, 0.4f }, { b, 0.4f }, { c, 0.2f } }, nullptr);
    EXPECT_EQ(7, ints->m_IntValues[0]) << "equal weights keep the first input";
    ValueArray* zero = Blend({ { c, 0.0f } }, nullptr);
    EXPECT_EQ(9, zero->m_IntValues[0]) << "a weight of 0 still beats the starting -1";
}

TEST_F(ValueArrayTest, BlendAlignsOpposedQuaternionsAndAZeroWeightEndsNotANumber)
{
    const float s = std::sqrt(0.5f);
    const BlendValues a = Input(0, 0, math::_float4(0, s, 0, s));
    const BlendValues b = Input(0, 0, math::_float4(0, -s, 0, -s)); // the same rotation, opposite sign
    ValueArray* output = Blend({ { a, 0.5f }, { b, 0.5f } }, nullptr);
    EXPECT_NEAR(s, output->m_QuaternionValues[0].y, 1e-6);
    EXPECT_NEAR(s, output->m_QuaternionValues[0].w, 1e-6);

    ValueArray* nothing = Blend({ { a, 0.0f } }, nullptr);
    EXPECT_TRUE(std::isnan(nothing->m_QuaternionValues[0].w));
}

TEST_F(ValueArrayTest, LayerAddLerpsCopiesAtFullWeightAndSwitchesIntsAboveOneHalf)
{
    ValueArray* base = NewArray();
    base->m_FloatValues[0] = 1.0f;
    base->m_IntValues[0] = 1;
    base->m_PositionValues[0] = math::_float4(1, 0, 0, 0);
    const float s = std::sqrt(0.5f);
    const BlendValues input = Input(3.0f, 5, math::_float4(2 * s, 0, 0, 2 * s)); // unnormalised on purpose

    struct Row
    {
        float weight;
        bool additive;
        float floatValue;
        int intValue;
    };
    const Row rows[] = { { 0.5f, false, 2.0f, 1 }, { 0.51f, false, 1.0f + 2.0f * 0.51f, 5 }, { 1.0f, false, 3.0f, 5 },
        { 0.5f, true, 2.5f, 1 } };
    for (const Row& row : rows)
    {
        ValueArray* output = NewArray();
        ValueArrayMask* outputMask = NewMask(true);
        ValueArrayAdd(base, input.values, input.mask, row.weight, row.additive, output, outputMask);
        EXPECT_NEAR(row.floatValue, output->m_FloatValues[0], 1e-6) << row.weight << " " << row.additive;
        EXPECT_EQ(row.intValue, output->m_IntValues[0]) << row.weight;
        EXPECT_EQ(0, outputMask->m_FloatValues[0]) << "a written slot is cleared";
        if (row.weight == 1.0f && !row.additive)
        {
            EXPECT_EQ(input.values->m_QuaternionValues[0], output->m_QuaternionValues[0]) << "copied unchanged";
        }
    }
}

TEST_F(ValueArrayTest, SubtractingAnArrayFromItselfGivesZerosAndIdentities)
{
    const float s = std::sqrt(0.5f);
    const BlendValues input = Input(3.0f, 5, math::_float4(s, 0, 0, s));
    input.values->m_ScaleValues[0] = math::_float4(2, 3, 4, 0);
    ValueArray* io = NewArray();
    ValueArrayCopy(input.values, io);
    ValueArraySub(input.values, io, input.mask);
    EXPECT_EQ(0.0f, io->m_FloatValues[0]);
    EXPECT_EQ(5, io->m_IntValues[0]) << "ints are not touched";
    EXPECT_EQ(math::_float4(0, 0, 0, 0), io->m_ScaleValues[0]);
    EXPECT_NEAR(1.0f, io->m_QuaternionValues[0].w, 1e-6);
    EXPECT_NEAR(0.0f, io->m_QuaternionValues[0].x, 1e-6);
}

TEST_F(ValueArrayTest, LoopSpreadsTheStartToStopMismatch)
{
    ValueArray* start = NewArray();
    ValueArray* stop = NewArray();
    ValueArray* io = NewArray();
    start->m_FloatValues[0] = 1.0f;
    stop->m_FloatValues[0] = 3.0f;
    io->m_FloatValues[0] = 10.0f;
    ValueArrayLoop(start, stop, io, 0.25f, NewMask(true));
    EXPECT_FLOAT_EQ(10.0f + (1.0f - 3.0f) * 0.25f, io->m_FloatValues[0]);
}

TEST_F(ValueArrayTest, MappedCopiesSkipUnmappedAndMistypedEntries)
{
    const uint32_t sourceTypes[] = { kFloatType, kFloatType, kInt32Type };
    const uint32_t destinationTypes[] = { kFloatType, kInt32Type, kFloatType };
    ValueArrayConstant* sourceConstant = CreateValueArrayConstant(sourceTypes, 3, m_Allocator);
    ValueArrayConstant* destinationConstant = CreateValueArrayConstant(destinationTypes, 3, m_Allocator);
    ValueArray* source = CreateValueArray(sourceConstant, m_Allocator);
    ValueArray* destination = CreateValueArray(destinationConstant, m_Allocator);
    source->m_FloatValues[0] = 1.0f;
    source->m_FloatValues[1] = 2.0f;
    source->m_IntValues[0] = 3;
    const int map[] = { 1, 0, -1 }; // entry 1 names a float for an int: skipped
    ValueArrayCopy(sourceConstant, source, destinationConstant, destination, map);
    EXPECT_EQ(2.0f, destination->m_FloatValues[0]);
    EXPECT_EQ(0, destination->m_IntValues[0]);
    EXPECT_EQ(0.0f, destination->m_FloatValues[1]);

    const int reverse[] = { 2, -1, 1 }; // per source entry
    ValueArrayReverseCopy(sourceConstant, source, destinationConstant, destination, reverse);
    EXPECT_EQ(1.0f, destination->m_FloatValues[1]);
    EXPECT_EQ(3, destination->m_IntValues[0]);
    DestroyValueArray(source, m_Allocator);
    DestroyValueArray(destination, m_Allocator);
    DestroyValueArrayConstant(sourceConstant, m_Allocator);
    DestroyValueArrayConstant(destinationConstant, m_Allocator);
}

TEST_F(ValueArrayTest, MaskOperationsCombineFlagByFlag)
{
    ValueArrayMask* a = NewMask(false);
    ValueArrayMask* b = NewMask(true);
    a->m_FloatValues[0] = 1;
    b->m_IntValues[0] = 0;
    AndValueMask(b, a);
    EXPECT_EQ(1, b->m_FloatValues[0]);
    EXPECT_EQ(0, b->m_PositionValues[0]);
    InvertValueMask(b);
    EXPECT_EQ(0, b->m_FloatValues[0]);
    EXPECT_EQ(1, b->m_IntValues[0]);
    OrValueMask(a, b);
    EXPECT_EQ(1, a->m_FloatValues[0]);
    EXPECT_EQ(1, a->m_ScaleValues[0]);

    ValueArray* source = Input(5.0f, 6, math::_float4(0, 0, 0, 1)).values;
    ValueArray* destination = NewArray();
    ValueArrayMask* onlyFloats = NewMask(false);
    onlyFloats->m_FloatValues[0] = 1;
    ValueArrayCopy(source, destination, onlyFloats);
    EXPECT_EQ(5.0f, destination->m_FloatValues[0]);
    EXPECT_EQ(0, destination->m_IntValues[0]);
    ValueArrayCopyInverseMask(source, destination, onlyFloats);
    EXPECT_EQ(6, destination->m_IntValues[0]);
}
