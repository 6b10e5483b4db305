#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Meshes/Skinning/SkinMeshInfo.h"
#include "Runtime/Meshes/Skinning/SkinningKernels.h"

#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Floats of a packed vertex: position, normal, tangent.
const int kSkinTestFloats = 10;

// A record over borrowed vertices and skin, with its pose block freed at the end.
class SkinRecord
{
public:
    explicit SkinRecord(int boneCount, int blendShapeCount = 0)
        : m_Info(SkinMeshInfo::Allocate(boneCount, blendShapeCount))
    {
        m_Info->freeAfterJob = false;
    }
    ~SkinRecord() { SkinMeshInfo::Deallocate(m_Info); }
    SkinRecord(const SkinRecord&) = delete;
    SkinRecord& operator=(const SkinRecord&) = delete;

    SkinMeshInfo& operator*() { return *m_Info; }
    SkinMeshInfo* operator->() { return m_Info; }

private:
    SkinMeshInfo* m_Info;
};

Matrix4x4f RandomPose(Rand& random)
{
    Matrix4x4f pose;
    pose.SetTRS(Vector3f(RangedRandom(random, -3.0f, 3.0f), RangedRandom(random, -3.0f, 3.0f), 0.5f),
        EulerToQuaternion(Vector3f(RangedRandom(random, -2.0f, 2.0f), 0.7f, RangedRandom(random, -2.0f, 2.0f))),
        Vector3f(1.0f, RangedRandom(random, 0.5f, 2.0f), 1.5f));
    return pose;
}

std::vector<float> RandomVertices(Rand& random, int count, int floatsPerVertex)
{
    std::vector<float> vertices(size_t(count) * floatsPerVertex);
    for (float& value : vertices)
        value = RangedRandom(random, -2.0f, 2.0f);
    return vertices;
}

std::vector<BoneInfluence> RandomSkin(Rand& random, int count, int boneCount)
{
    std::vector<BoneInfluence> skin(static_cast<size_t>(count));
    for (BoneInfluence& influence : skin)
        for (int s = 0; s < 4; ++s)
        {
            influence.weight[s] = RangedRandom(random, 0.0f, 1.0f);
            influence.boneIndex[s] = RangedRandom(random, 0, boneCount);
        }
    return skin;
}

void Describe(SkinMeshInfo& info, int bones, const void* skin, const void* in, void* out, int vertexCount, int stride)
{
    info.bonesPerVertex = bones;
    info.compactSkin = skin;
    info.inVertices = in;
    info.outVertices = out;
    info.inStride = stride;
    info.outStride = stride;
    info.vertexCount = vertexCount;
    info.normalOffset = 12;
    info.tangentOffset = 24;
    info.skinNormals = stride >= 24;
    info.skinTangents = stride >= 40;
}

struct SkinTestCompact
{
    MeshSkinningData data;
    explicit SkinTestCompact(const std::vector<BoneInfluence>& skin)
    {
        data.skin.assign(skin.data(), skin.data() + skin.size());
    }
};
} // namespace

TEST(SkinningTest, TwoBoneWeightsAreTheFirstTwoNormalisedAndTwoZerosFollowTheFirstBone)
{
    MeshSkinningData data;
    BoneInfluence a, b;
    a.weight[0] = 0.6f, a.weight[1] = 0.2f, a.weight[2] = 0.2f;
    a.boneIndex[0] = 3, a.boneIndex[1] = 5;
    b.weight[2] = 1.0f;
    b.boneIndex[0] = 7, b.boneIndex[1] = 2;
    data.skin.push_back(a);
    data.skin.push_back(b);

    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(data.GetSkinInfluence(2));
    ASSERT_NE(nullptr, two);
    EXPECT_FLOAT_EQ(0.75f, two[0].weight[0]);
    EXPECT_FLOAT_EQ(0.25f, two[0].weight[1]);
    EXPECT_EQ(3, two[0].boneIndex[0]);
    EXPECT_EQ(5, two[0].boneIndex[1]);
    EXPECT_EQ(1.0f, two[1].weight[0]);
    EXPECT_EQ(0.0f, two[1].weight[1]);

    const int* one = static_cast<const int*>(data.GetSkinInfluence(1));
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(3, one[0]);
    EXPECT_EQ(7, one[1]);
    EXPECT_EQ(data.skin.data(), data.GetSkinInfluence(4));
    EXPECT_EQ(nullptr, data.GetSkinInfluence(3));
    // The caches stand until cleared.
    EXPECT_EQ(two, data.GetSkinInfluence(2));
    data.ClearCaches();
    EXPECT_TRUE(data.twoBoneCache.empty());

    MeshSkinningData empty;
    EXPECT_EQ(nullptr, empty.GetSkinInfluence(4));
}

TEST(SkinningTest, AFourBoneVertexWithAllWeightOnOneBoneEqualsTheOneBoneResult)
{
    Rand random(3);
    SkinRecord four(3), one(3);
    for (int i = 0; i < 3; ++i)
        (*four).cachedPose[i] = (*one).cachedPose[i] = RandomPose(random);
    BoneInfluence influence;
    influence.weight[0] = 1.0f;
    influence.boneIndex[0] = 2;
    influence.boneIndex[1] = 1;
    influence.boneIndex[2] = 1;
    const int bone = 2;
    const std::vector<float> in = RandomVertices(random, 1, kSkinTestFloats);
    std::vector<float> outFour(kSkinTestFloats, 0.0f), outOne(kSkinTestFloats, 0.0f);
    Describe(*four, 4, &influence, in.data(), outFour.data(), 1, 40);
    Describe(*one, 1, &bone, in.data(), outOne.data(), 1, 40);
    DeformSkinnedMesh(*four);
    DeformSkinnedMesh(*one);
    EXPECT_EQ(0, memcmp(outFour.data(), outOne.data(), 40));
    EXPECT_NE(0, memcmp(in.data(), outOne.data(), 40));
}

TEST(SkinningTest, VectorAndGeneralPathsWriteTheSameBytesForEveryKernel)
{
    if (BuiltSkinKernels() == nullptr)
        GTEST_SKIP() << "the plain form has no vector path";
    Rand random(11);
    const int boneCount = 5, vertexCount = 37;
    const std::vector<BoneInfluence> skin = RandomSkin(random, vertexCount, boneCount);
    SkinTestCompact compact(skin);
    const int strides[3] = { 12, 24, 40 };
    const int bonesPerVertex[3] = { 1, 2, 4 };
    for (int bones : bonesPerVertex)
        for (int stride : strides)
        {
            SCOPED_TRACE(testing::Message() << bones << " bones, stride " << stride);
            SkinRecord vector(boneCount), general(boneCount);
            for (int i = 0; i < boneCount; ++i)
                (*vector).cachedPose[i] = (*general).cachedPose[i] = RandomPose(random);
            const std::vector<float> in = RandomVertices(random, vertexCount, stride / 4);
            std::vector<float> outVector(in.size(), -1.0f), outGeneral(in.size(), -1.0f);
            const void* influence = compact.data.GetSkinInfluence(bones);
            Describe(*vector, bones, influence, in.data(), outVector.data(), vertexCount, stride);
            Describe(*general, bones, influence, in.data(), outGeneral.data(), vertexCount, stride);
            ASSERT_TRUE(SkinMeshOptimizedMobile(*vector));
            ASSERT_TRUE(SkinMeshMathLib(*general));
            EXPECT_EQ(0, memcmp(outVector.data(), outGeneral.data(), in.size() * 4));
            EXPECT_NE(-1.0f, outVector[in.size() - 1]);
        }
}

TEST(SkinningTest, TheVectorPathDeclinesWhatItsPackedKernelsCannotRead)
{
    SkinRecord record(1);
    (*record).cachedPose[0].SetIdentity();
    const int bone = 0;
    float in[12] = {}, out[12] = {};
    struct Case
    {
        const char* what;
        int stride;
        bool normals, tangents;
    } cases[] = {
        { "tangents without normals", 40, false, true },
        { "a position with a texture coordinate", 20, false, false },
        { "normals in a wider vertex", 32, true, false },
    };
    for (const Case& c : cases)
    {
        Describe(*record, 1, &bone, in, out, 1, c.stride);
        record->skinNormals = c.normals;
        record->skinTangents = c.tangents;
        EXPECT_FALSE(SkinMeshOptimizedMobile(*record)) << c.what;
    }
}

TEST(SkinningTest, TangentsWithoutNormalsAreSkinnedByTheGeneralPath)
{
    SkinRecord record(1);
    (*record).cachedPose[0].SetTranslate(Vector3f(1, 2, 3));
    (*record).cachedPose[0].Get(0, 0) = 2.0f;
    const int bone = 0;
    // Position, an unused normal slot, tangent.
    float in[10] = { 1, 1, 1, 9, 9, 9, 1, 0, 0, -1 };
    float out[10] = {};
    Describe(*record, 1, &bone, in, out, 1, 40);
    record->skinNormals = false;
    DeformSkinnedMesh(*record);
    EXPECT_EQ(3.0f, out[0]);
    EXPECT_EQ(3.0f, out[1]);
    EXPECT_EQ(4.0f, out[2]);
    EXPECT_EQ(2.0f, out[6]);
    EXPECT_EQ(-1.0f, out[9]);
}

TEST(SkinningTest, OneVertexThroughTheGeneralPathWritesExactlyItsOutputStride)
{
    SkinRecord record(1);
    (*record).cachedPose[0].SetTranslate(Vector3f(10, 0, 0));
    const int bone = 0;
    // A position and a texture coordinate, read with a 20-byte stride into a 28-byte one.
    const float in[5] = { 1, 2, 3, 0.25f, 0.5f };
    float out[9];
    for (float& value : out)
        value = -5.0f;
    Describe(*record, 1, &bone, in, out, 1, 20);
    record->outStride = 28;
    ASSERT_TRUE(SkinMeshMathLib(*record));
    EXPECT_EQ(11.0f, out[0]);
    EXPECT_EQ(2.0f, out[1]);
    EXPECT_EQ(3.0f, out[2]);
    // The fourth lane of the position's vector comes from the input; the rest stays.
    EXPECT_EQ(0.25f, out[3]);
    EXPECT_EQ(-5.0f, out[4]);
    EXPECT_EQ(-5.0f, out[6]);
    EXPECT_EQ(-5.0f, out[7]);
    EXPECT_EQ(-5.0f, out[8]);
}

TEST(SkinningTest, StridesBeyondTheScratchBuffersAreRefusedAndTheOutputKept)
{
    SkinRecord record(1);
    (*record).cachedPose[0].SetTranslate(Vector3f(10, 0, 0));
    const int bone = 0;
    std::vector<float> in(26, 1.0f), out(26, -5.0f);
    Describe(*record, 1, &bone, in.data(), out.data(), 2, 52);
    record->skinNormals = true;
    ConsoleCapture console;
    DeformSkinnedMesh(*record);
    EXPECT_TRUE(console.Contains("at most 48 bytes a vertex")) << console.Get();
    for (float value : out)
        ASSERT_EQ(-5.0f, value);
}

TEST(SkinningTest, WithoutBonesOrBlendShapesVerticesAreCopiedWithPositionsThroughTheFirstPose)
{
    SkinRecord record(0);
    Matrix4x4f& pose = (*record).cachedPose[0];
    pose.SetTRS(Vector3f(100, 100, 100), Quaternionf::identity(), Vector3f(2, 3, 4));
    const float in[8] = { 1, 1, 1, 7, 2, 2, 2, 8 };
    float out[8] = {};
    Describe(*record, 4, nullptr, in, out, 2, 16);
    record->skinNormals = false;
    DeformSkinnedMesh(*record);
    const float expected[8] = { 2, 3, 4, 7, 4, 6, 8, 8 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], out[i]) << i;
}
