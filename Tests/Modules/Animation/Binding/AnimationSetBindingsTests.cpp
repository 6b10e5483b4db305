#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Binding/GenericBinding.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Humanoid/Skeleton.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <vector>

using namespace VeltoEngine::Animation;
using namespace kelvora::animation;

namespace
{
GenericBinding Float(uint32_t path, uint32_t attribute, uint16_t classID = 23)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = classID;
    return binding;
}

GenericBinding Transform(uint32_t path, uint32_t kind, uint8_t customType = 0)
{
    GenericBinding binding = Float(path, kind, 4);
    binding.customType = customType;
    return binding;
}

class AnimationSetBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareSerialTestObjects(); }
    void TearDown() override
    {
        DestroyAnimationSetBindings(m_Bindings, m_Allocator);
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
    }

    // A clip whose bindings cover its animated curves (two frames each, 0 then 1) and then its
    // constant curves, in that order.
    AnimationClip* MakeClip(
        const std::vector<GenericBinding>& bindings, uint32_t animatedCurves, const std::vector<float>& constants)
    {
        AnimationClip* clip = MakeSerialTestObject<AnimationClip>();
        kelvora::memory::Allocator& allocator = clip->GetClipAllocator();
        Clip* runtime = CreateClipSimple(allocator);
        if (animatedCurves != 0)
            CreateDenseClip(runtime->m_DenseClip, animatedCurves, 0.0f, 1.0f, 1.0f, allocator);
        if (!constants.empty())
        {
            CreateConstantClip(runtime->m_ConstantClip, uint32_t(constants.size()), allocator);
            std::copy(constants.begin(), constants.end(), runtime->m_ConstantClip.data.Get());
        }
        clip->SetRuntimeAsset(CreateClipMuscleConstant(runtime, allocator), sizeof(ClipMuscleConstant));
        for (const GenericBinding& binding : bindings)
            clip->GetBindingConstant().genericBindings.push_back(binding);
        m_Clips.push_back(clip);
        return clip;
    }

    AnimationSetBindings* Build(std::vector<AnimationClip*> clips)
    {
        dynamic_array<AnimationClip*> list(kMemTempAlloc);
        for (AnimationClip* clip : clips)
            list.push_back(clip);
        m_Bindings = CreateAnimationSetBindings(list, m_Allocator);
        return m_Bindings;
    }

    kelvora::memory::KelvoraAllocator m_Allocator { kMemAnimation };
    std::vector<AnimationClip*> m_Clips;
    AnimationSetBindings* m_Bindings = nullptr;
};

TEST_F(AnimationSetBindingsTest, LayerMasksLetFloatsThroughAndTransformsOnlyWhereTheSkeletonMaskWeighsThem)
{
    AnimationClip* clip = MakeClip({ Float(1, 10), Transform(7, kBindTransformPosition),
                                       Transform(0, kBindTransformPosition), Transform(3, kBindTransformRotation) },
        11, {});
    dynamic_array<AnimationClip*> list(kMemTempAlloc);
    list.push_back(clip);
    m_Bindings = CreateAnimationSetBindings(list, 3, nullptr, m_Allocator);
    ASSERT_NE(nullptr, m_Bindings);

    const kelvora::skeleton::SkeletonMaskElement weighed[] = { { 7, 1.0f }, { 3, 0.0f } };
    const kelvora::skeleton::SkeletonMaskElement unweighed[] = { { 3, 0.0f } };
    kelvora::skeleton::SkeletonMask* someBones = kelvora::skeleton::CreateSkeletonMask(2, weighed, m_Allocator);
    kelvora::skeleton::SkeletonMask* noBone = kelvora::skeleton::CreateSkeletonMask(1, unweighed, m_Allocator);
    const kelvora::skeleton::SkeletonMask* layers[] = { nullptr, someBones, noBone };
    CreateAnimationSetLayerMasks(*m_Bindings, layers, 3, m_Allocator);

    struct Row
    {
        uint32_t id;
        uint32_t type;
        uint8_t expected[3];
    };
    // Per layer: no mask, a mask weighing path 7, a mask weighing nothing.
    const Row rows[] = {
        { 10, kelvora::kFloatType, { 1, 1, 1 } },
        { 7, kelvora::kPositionType, { 1, 1, 0 } },
        { 0, kelvora::kPositionType, { 1, 1, 0 } },
        { 3, kelvora::kQuaternionType, { 1, 0, 0 } },
    };
    const AnimationSet& set = *m_Bindings->animationSet;
    const kelvora::ValueConstant* layout = set.m_SetValuesConstant->m_ValueArray.Get();
    for (const Row& row : rows)
    {
        int entry = -1;
        for (uint32_t v = 0; v < set.m_SetValuesConstant->m_Count; ++v)
            if (layout[v].m_ID == row.id && layout[v].m_Type == row.type)
                entry = int(v);
        ASSERT_NE(-1, entry) << row.id;
        const uint32_t slot = layout[entry].m_Index;
        for (int layer = 0; layer < 3; ++layer)
        {
            const kelvora::ValueArrayMask& mask = *set.m_LayerMasks[layer];
            const uint8_t* flags = row.type == kelvora::kFloatType ? mask.m_FloatValues.Get()
                : row.type == kelvora::kPositionType               ? mask.m_PositionValues.Get()
                                                                   : mask.m_QuaternionValues.Get();
            EXPECT_EQ(row.expected[layer], flags[slot]) << "id " << row.id << ", layer " << layer;
        }
    }
    kelvora::skeleton::DestroySkeletonMask(noBone, m_Allocator);
    kelvora::skeleton::DestroySkeletonMask(someBones, m_Allocator);
}

TEST_F(AnimationSetBindingsTest, ClipsShareTheSlotOfAPropertyTheyBothAnimate)
{
    AnimationClip* a = MakeClip({ Float(1, 10), Float(1, 20) }, 2, {});
    AnimationClip* b = MakeClip({ Float(1, 20) }, 1, {});
    AnimationSetBindings* bindings = Build({ a, b, nullptr });
    ASSERT_EQ(2u, bindings->genericBindingsSize);
    const AnimationSet& set = *bindings->animationSet;
    ASSERT_EQ(3u, set.m_ClipCount);
    // Sorted by attribute: 10 takes slot 0, 20 slot 1.
    EXPECT_EQ(0, set.m_ClipEntries[0].m_Bindings.m_FloatIndex[0]);
    EXPECT_EQ(1, set.m_ClipEntries[0].m_Bindings.m_FloatIndex[1]);
    EXPECT_EQ(-1, set.m_ClipEntries[1].m_Bindings.m_FloatIndex[0]) << "the second clip lacks attribute 10";
    EXPECT_EQ(0, set.m_ClipEntries[1].m_Bindings.m_FloatIndex[1]);
    EXPECT_EQ(nullptr, set.m_ClipEntries[2].m_Bindings.m_FloatIndex) << "a missing clip contributes nothing";
    EXPECT_EQ(2u, set.m_SetValuesConstant->m_Count);
    EXPECT_EQ(-1, set.m_GravityWeightIndex);
    EXPECT_EQ(4, set.m_IntegerRemapStride);
}

TEST_F(AnimationSetBindingsTest, CurvesPastTheSixteenBitCurveIndexStayUnbound)
{
    // A slot names its first curve in 16 bits: a clip of more curves would wrap to a negative one.
    const uint32_t curves = 32770;
    std::vector<GenericBinding> floats;
    for (uint32_t i = 0; i < curves; ++i)
        floats.push_back(Float(1, 100 + i));
    AnimationClip* clip = MakeClip(floats, curves, {});
    const AnimationSet& set = *Build({ clip })->animationSet;
    const int16_t* index = set.m_ClipEntries[0].m_Bindings.m_FloatIndex;
    EXPECT_EQ(0, index[0]);
    EXPECT_EQ(32767, index[32767]);
    EXPECT_EQ(-1, index[32768]);
    EXPECT_EQ(-1, index[32769]);
}

TEST_F(AnimationSetBindingsTest, TransformsConstantAndEqualInEveryClipComeLastWithTheirValues)
{
    struct Row
    {
        float secondClipX;
        int animatedTransforms;
        uint32_t constantValues;
    };
    // Equal in both clips: constant. Different: animated.
    const Row rows[] = { { 5.0f, 1, 3 }, { 6.0f, 2, 0 } };
    for (const Row& row : rows)
    {
        AnimationClip* a = MakeClip(
            { Transform(7, kBindTransformRotation), Transform(3, kBindTransformPosition) }, 4, { 5.0f, 1.0f, 2.0f });
        AnimationClip* b = MakeClip({ Transform(3, kBindTransformPosition) }, 0, { row.secondClipX, 1.0f, 2.0f });
        AnimationSetBindings* bindings = Build({ a, b });
        ASSERT_EQ(2u, bindings->transformBindingsSize) << row.secondClipX;
        EXPECT_EQ(row.animatedTransforms, bindings->transformBindingsNonConstantSize) << row.secondClipX;
        ASSERT_EQ(row.constantValues, bindings->constantCurveValueCount) << row.secondClipX;
        if (row.constantValues == 3)
        {
            EXPECT_EQ(7u, bindings->transformBindings[0].pathHash) << "animated first";
            EXPECT_EQ(3u, bindings->transformBindings[1].pathHash);
            EXPECT_EQ(5.0f, bindings->constantCurveValues[0]);
            EXPECT_EQ(2.0f, bindings->constantCurveValues[2]);
        }
        DestroyAnimationSetBindings(m_Bindings, m_Allocator);
        m_Bindings = nullptr;
    }
}

TEST_F(AnimationSetBindingsTest, RotationKindsGetTheirOwnSlotsAndMusclesNone)
{
    GenericBinding muscle = Float(0, 99, 95);
    muscle.customType = 8;
    GenericBinding parameter = Float(0, 1234, 95);
    AnimationClip* clip = MakeClip(
        { Transform(4, kBindTransformRotation), Transform(4, kBindTransformEulerAngles, 12), muscle, parameter }, 9,
        {});
    AnimationSetBindings* bindings = Build({ clip });
    const ClipBindings& maps = bindings->animationSet->m_ClipEntries[0].m_Bindings;
    EXPECT_EQ(0, maps.m_QuaternionIndex[0]);
    EXPECT_EQ(-1, maps.m_EulerIndex[0]);
    EXPECT_EQ(4, maps.m_EulerIndex[1]);
    EXPECT_EQ(2, maps.m_EulerOrder[1]) << "the Euler binding records its rotation order";
    EXPECT_EQ(1u, bindings->genericBindingsSize) << "the muscle curve has no slot";
    EXPECT_EQ(1234u, bindings->genericBindings[0].attribute);
    EXPECT_EQ(8, maps.m_FloatIndex[0]);
    EXPECT_EQ(9u, bindings->animationSet->m_ClipEntries[0].m_TotalUsedOptimizedCurveCount);
}
TEST_F(AnimationSetBindingsTest, ATransformBindingOfNoKnownKindStaysOutOfTheLayout)
{
    // A damaged clip's transform binding names attribute 77: it gets no slot, so the layout must
    // not give it a quaternion value that no clip's rotation map covers.
    const uint32_t kUnknownKind = 77;
    AnimationClip* clip = MakeClip({ Transform(3, kBindTransformRotation), Transform(5, kUnknownKind) }, 8, {});
    AnimationSetBindings* bindings = Build({ clip });
    const AnimationSet& set = *bindings->animationSet;
    uint32_t quaternions = 0;
    for (uint32_t v = 0; v < set.m_SetValuesConstant->m_Count; ++v)
        if (set.m_SetValuesConstant->m_ValueArray.Get()[v].m_Type == kelvora::kQuaternionType)
            ++quaternions;
    EXPECT_EQ(1u, quaternions) << "the rotation only";
    EXPECT_EQ(0, set.m_ClipEntries[0].m_Bindings.m_QuaternionIndex[0]);
}
} // namespace
