#include "Modules/Animation/Binding/GenericBinding.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/Keywords.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/RuntimeTransfer.h"

#include "Runtime/Core/Allocator/Kelvora/KelvoraArena.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tools/DataWriter/AnimationFixtures.h"

#include <gtest/gtest.h>

using namespace MeshTestSupport;

namespace
{
// Samples every curve of a clip's run-time constant at a few times.
std::vector<float> SampleStoredClip(AnimationClip& clip)
{
    std::vector<float> samples;
    kelvora::animation::ClipMuscleConstant* constant = clip.GetRuntimeAsset();
    if (constant == nullptr)
        return samples;
    kelvora::memory::KelvoraAllocator allocator(kMemTempAlloc);
    const kelvora::animation::Clip& runtimeClip = *constant->m_Clip;
    kelvora::animation::ClipMemory* memory = kelvora::animation::CreateClipMemory(&runtimeClip, allocator);
    kelvora::animation::ClipOutput* output = kelvora::animation::CreateClipOutput(&runtimeClip, allocator);
    for (float time : { -0.5f, 0.0f, 0.3f, 1.1f, 2.5f })
    {
        kelvora::animation::EvaluateClip(runtimeClip, kelvora::animation::ClipInput { time }, *memory, *output);
        for (uint32_t i = 0; i < kelvora::animation::GetClipCurveCount(runtimeClip); ++i)
            samples.push_back(output->m_Values[i]);
    }
    kelvora::animation::DestroyClipOutput(output, allocator);
    kelvora::animation::DestroyClipMemory(memory, allocator);
    return samples;
}

// Reads the bytes of an old clip stand-in through its own type tree into the clip.
void ReadOldClip(AnimationFixtures::AnimationClipVersion5& stored, AnimationClip& clip)
{
    const dynamic_array<uint8_t> bytes = WriteStream<false>(stored);
    TypeTree tree;
    GenerateTypeTreeForValue(stored, "AnimationClip", &tree, 0);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    clip.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}
} // namespace

class AnimationClipStoredFormTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareSerialTestObjects(); }
    void TearDown() override
    {
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
    }
    AnimationClip& Make()
    {
        m_Clips.push_back(MakeSerialTestObject<AnimationClip>());
        return *m_Clips.back();
    }
    AnimationClip& MakeStored()
    {
        AnimationClip& clip = Make();
        AnimationFixtures::FillStoredClip(clip);
        return clip;
    }

    std::vector<AnimationClip*> m_Clips;
};

TEST_F(AnimationClipStoredFormTest, RoundTripsThroughEveryReader)
{
    AnimationClip& source = MakeStored();
    const dynamic_array<uint8_t> stored = WriteStream<false>(source);
    const std::vector<float> expected = SampleStoredClip(source);
    ASSERT_FALSE(expected.empty());

    AnimationClip& little = Make();
    ASSERT_TRUE(ReadStream<false>(little, stored));
    AnimationClip& big = Make();
    ASSERT_TRUE(ReadStream<true>(big, WriteStream<true>(source)));
    AnimationClip& safe = Make();
    ReadObjectSafe(source, stored, safe);
    for (AnimationClip* read : { &little, &big, &safe })
    {
        EXPECT_TRUE(SameBytes(stored, WriteStream<false>(*read)));
        EXPECT_STREQ("walk", read->GetName());
        EXPECT_EQ(30.0f, read->GetSampleRate());
        EXPECT_EQ(2, read->GetWrapMode());
        EXPECT_EQ(1u, read->GetRotationCurves().size());
        EXPECT_EQ(1u, read->GetPPtrCurves().size());
        ASSERT_EQ(2u, read->GetEvents().size());
        EXPECT_STREQ("right", read->GetEvents()[1].data.c_str());
        ASSERT_NE(nullptr, read->GetRuntimeAsset());
        EXPECT_TRUE(read->IsLooping());
        EXPECT_EQ(2.0f, read->GetLength());
        EXPECT_EQ(4u, read->GetBindingConstant().genericBindings.size());
        EXPECT_EQ(0, read->GetRuntimeAsset()->m_IndexArray[kelvora::animation::kRootCurveStart]);
        EXPECT_EQ(expected, SampleStoredClip(*read));
        EXPECT_TRUE(kelvora::memory::KelvoraArena::Contains(read->GetRuntimeAsset()->m_Clip.Get()));
    }
}

TEST_F(AnimationClipStoredFormTest, AClipWithoutConstantStoresADefaultOneOfSizeZero)
{
    AnimationClip& source = Make();
    const dynamic_array<uint8_t> stored = WriteStream<false>(source);
    AnimationClip& read = Make();
    ASSERT_TRUE(ReadStream<false>(read, stored));
    EXPECT_EQ(nullptr, read.GetRuntimeAsset()) << "size 0: no run-time constant";
    EXPECT_EQ(nullptr, source.GetRuntimeAsset());
}

TEST_F(AnimationClipStoredFormTest, CompressedRotationsComeBackFromTheirPackedForm)
{
    AnimationClip& source = Make();
    source.SetName("lean");
    AnimationCurveQuat rotation;
    rotation.AddKey(KeyframeTpl<Quaternionf>(-0.5f, Quaternionf(0, 0, 0, 1)));
    rotation.AddKey(KeyframeTpl<Quaternionf>(0.5f, Quaternionf(0, 0.7071068f, 0, 0.7071068f)));
    source.AddQuaternionCurve(rotation, "Spine");
    source.SetCompressed(true);
    dynamic_array<uint8_t> stored;
    {
        ConsoleCapture console;
        stored = WriteStream<false>(source);
        EXPECT_EQ(1,
            console.Count("Animation Clip lean contains negative time keys. This may cause your animation "
                          "to look wrong, as negative time keys are not supported in compressed animation "
                          "clips!"));
    }
    AnimationClip& read = Make();
    ASSERT_TRUE(ReadStream<false>(read, stored));
    ASSERT_EQ(1u, read.GetRotationCurves().size());
    const AnimationCurveQuat& back = read.GetRotationCurves()[0].curve;
    ASSERT_EQ(2, back.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, back.GetKey(0).time) << "keys before 0 come back starting at 0";
    EXPECT_NEAR(1.0f, back.GetKey(1).time, 0.01f);
    EXPECT_STREQ("Spine", read.GetRotationCurves()[0].path.c_str());

    AnimationClip& without = Make();
    ASSERT_TRUE(ReadStream<false>(without, WriteStream<false>(source, 0x2000000), 0x2000000));
    EXPECT_TRUE(without.GetRotationCurves().empty()) << "without the packed curves there are none";
}

TEST_F(AnimationClipStoredFormTest, OldVersionsConvertTheirLegacyFlagAndMotionCurves)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    struct Row
    {
        int version;
        bool withAnimationType;
        int animationType;
        std::vector<const char*> attributes;
        bool legacy;
        const char* firstAttribute;
    };
    const Row rows[] = {
        { 5, false, 0, { "MotionT.x" }, true, "MotionT.x" },
        { 5, true, 2, { "MotionT.x" }, false, "MotionT.x" },
        { 4, true, 1, { "MotionT.x", "MotionQ.w" }, true, "RootT.x" },
        { 4, true, 2, { "MotionT.x", "Spine Front-Back" }, false, "MotionT.x" },
    };
    for (const Row& row : rows)
    {
        AnimationFixtures::AnimationClipVersion5 stored;
        stored.version = row.version;
        stored.withAnimationType = row.withAnimationType;
        stored.animationType = row.animationType;
        for (const char* attribute : row.attributes)
            stored.animatorCurves.push_back({ attribute, curve });
        AnimationClip& clip = Make();
        ReadOldClip(stored, clip);
        EXPECT_EQ(row.legacy, clip.IsLegacy()) << row.version << " " << row.withAnimationType;
        ASSERT_EQ(row.attributes.size(), clip.GetFloatCurves().size());
        EXPECT_STREQ(row.firstAttribute, clip.GetFloatCurves()[0].attribute.c_str()) << row.version;
        EXPECT_EQ(30.0f, clip.GetSampleRate());
    }
}

TEST_F(AnimationClipStoredFormTest, StoredSizesAndIndicesAreNotTrusted)
{
    AnimationClip& source = MakeStored();
    kelvora::animation::ClipMuscleConstant* constant = source.GetRuntimeAsset();
    constant->m_IndexArray[20] = 99; // past the clip's four curves
    constant->m_IndexArray[21] = -7;
    // A stored size far beyond the object's bytes reserves only what the data holds.
    source.SetRuntimeAsset(constant, 0x10000000u);
    const dynamic_array<uint8_t> stored = WriteStream<false>(source);
    const size_t before = kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAnimation);
    AnimationClip& read = Make();
    ASSERT_TRUE(ReadStream<false>(read, stored));
    EXPECT_LT(kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAnimation) - before, size_t(64 * 1024));
    ASSERT_NE(nullptr, read.GetRuntimeAsset());
    EXPECT_EQ(-1, read.GetRuntimeAsset()->m_IndexArray[20]);
    EXPECT_EQ(-1, read.GetRuntimeAsset()->m_IndexArray[21]);
    EXPECT_EQ(0, read.GetRuntimeAsset()->m_IndexArray[kelvora::animation::kRootCurveStart]);

    // A dense table shorter than its frames and curves make the constant unusable.
    constant->m_Clip->m_DenseClip.m_FrameCount = 50;
    AnimationClip& damaged = Make();
    ConsoleCapture console;
    ASSERT_TRUE(ReadStream<false>(damaged, WriteStream<false>(source)));
    EXPECT_EQ(nullptr, damaged.GetRuntimeAsset());
    EXPECT_TRUE(console.Contains("AnimationClip 'walk' holds a damaged run-time clip; it is not used"));
}

TEST_F(AnimationClipStoredFormTest, ADeltaArrayThatDoesNotCoverEveryCurveIsRefused)
{
    // Root motion reads the start and stop values of its curves from the delta array.
    AnimationClip& source = MakeStored();
    kelvora::animation::ClipMuscleConstant* constant = source.GetRuntimeAsset();
    const uint32_t curves = kelvora::animation::GetClipCurveCount(*constant->m_Clip);
    ASSERT_EQ(curves, constant->m_ValueArrayDeltaCount);
    for (uint32_t count : { 0u, curves - 1 })
    {
        constant->m_ValueArrayDeltaCount = count;
        AnimationClip& damaged = Make();
        ConsoleCapture console;
        ASSERT_TRUE(ReadStream<false>(damaged, WriteStream<false>(source)));
        EXPECT_EQ(nullptr, damaged.GetRuntimeAsset()) << count;
        EXPECT_TRUE(console.Contains("AnimationClip 'walk' holds a damaged run-time clip; it is not used")) << count;
    }
    constant->m_ValueArrayDeltaCount = curves;
}

TEST_F(AnimationClipStoredFormTest, BindingsNamingMoreCurvesThanTheClipHoldsAreRefused)
{
    // The bindings take the clip's curves in order: a position binding past the last curve would
    // be read from the constant curves the clip does not have.
    AnimationClip& source = MakeStored();
    VeltoEngine::Animation::AnimationClipBindingConstant& bindings = source.GetBindingConstant();
    VeltoEngine::Animation::GenericBinding position;
    position.classID = 4;
    position.attribute = VeltoEngine::Animation::kBindTransformPosition;
    bindings.genericBindings.push_back(position);
    AnimationClip& damaged = Make();
    ConsoleCapture console;
    ASSERT_TRUE(ReadStream<false>(damaged, WriteStream<false>(source)));
    EXPECT_EQ(nullptr, damaged.GetRuntimeAsset());
    EXPECT_TRUE(console.Contains("AnimationClip 'walk' holds a damaged run-time clip; it is not used"));
    bindings.genericBindings.pop_back();
}

namespace
{
// A record with a fixed array of N ints and one field after it.
template<int N>
struct ClipStaticArrayRecord
{
    int values[N] = {};
    int after = 0;

    static const char* GetTypeString() { return "Record"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferStaticArray(values, "values", transfer);
        transfer.Transfer(after, "after");
    }
};
} // namespace

TEST_F(AnimationClipStoredFormTest, AStaticVectorStoredWithMoreElementsDropsTheSurplus)
{
    ClipStaticArrayRecord<6> wide;
    for (int i = 0; i < 6; ++i)
        wide.values[i] = i + 1;
    wide.after = 42;
    ClipStaticArrayRecord<4> narrow;
    ASSERT_TRUE(ReadStream<false>(narrow, WriteStream<false>(wide)));
    EXPECT_EQ(4, narrow.values[3]);
    EXPECT_EQ(42, narrow.after) << "the field after the array is read where it lies";
    ClipStaticArrayRecord<4> fromTree;
    ReadSafe(wide, WriteStream<false>(wide), fromTree);
    EXPECT_EQ(3, fromTree.values[2]);
    EXPECT_EQ(42, fromTree.after);
}

TEST_F(AnimationClipStoredFormTest, OldConstantsGainBindingsForTheValuesTheyNamed)
{
    // Eight curves (six streamed, one dense, one constant), one for each value the old constant names.
    AnimationClip& source = Make();
    AnimationFixtures::FillStoredClip(source, 6);
    source.GetBindingConstant().genericBindings.clear();
    kelvora::animation::Clip& clip = *source.GetRuntimeAsset()->m_Clip;
    const uint32_t positionX = kelvora::CRCKey(kelvora::ePositionX);
    const uint32_t quaternionX = kelvora::CRCKey(kelvora::eQuaternionX);
    // Position x, y, z and quaternion x to w of path 77, then an Animator value.
    const uint32_t typeIDs[] = { positionX, 0, 0, quaternionX, 0, 0, 0, 0 };
    const uint32_t ids[] = { 77, 77, 77, 77, 77, 77, 77, 1234 };
    kelvora::ValueArrayConstant* values
        = kelvora::CreateValueArrayConstant(kelvora::kFloatType, 8, source.GetClipAllocator());
    for (uint32_t i = 0; i < 8; ++i)
    {
        values->m_ValueArray[i].m_TypeID = typeIDs[i];
        values->m_ValueArray[i].m_ID = ids[i];
    }
    clip.m_Binding.Set(values);
    const dynamic_array<uint8_t> stored = WriteStream<false>(source);

    AnimationClip& streamed = Make();
    ASSERT_TRUE(ReadStream<false>(streamed, stored));
    EXPECT_TRUE(streamed.GetBindingConstant().genericBindings.empty()) << "only the type-tree reader converts";
    AnimationClip& safe = Make();
    ReadObjectSafe(source, stored, safe);
    const dynamic_array<VeltoEngine::Animation::GenericBinding>& bindings = safe.GetBindingConstant().genericBindings;
    ASSERT_EQ(3u, bindings.size());
    EXPECT_EQ(77u, bindings[0].path);
    EXPECT_EQ(1u, bindings[0].attribute);
    EXPECT_EQ(4, bindings[0].classID);
    EXPECT_EQ(2u, bindings[1].attribute);
    EXPECT_EQ(4, bindings[1].classID);
    EXPECT_EQ(0u, bindings[2].path);
    EXPECT_EQ(1234u, bindings[2].attribute);
    EXPECT_EQ(95, bindings[2].classID);
}
