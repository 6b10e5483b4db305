#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"
#include "Runtime/GfxDevice/opengles/GpuSkinningGLES.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Meshes/Skinning/SkinMeshInfo.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A uniform scale about the origin, then a translation.
Matrix4x4f ScaleTranslation(float scale, float x, float y, float z)
{
    Matrix4x4f m = Translation(x, y, z);
    m.m_Data[0] = m.m_Data[5] = m.m_Data[10] = scale;
    return m;
}

TEST(GpuSkinningGLESTest, TheVertexShaderDeclaresOnlyWhatTheRequestCarries)
{
    const std::string minimal
        = gles::GetSkinningVertexShaderSource(kGfxLevelES3, gles::kSkinPosition, 1, TFMethod::kUniformArray, 40);
    EXPECT_EQ(0u, minimal.find("#version 300 es\n\nconst int max_bone_count = 40;\nconst highp float"));
    EXPECT_NE(std::string::npos, minimal.find("layout(location=0) in vec3 in_vertex;\n"));
    EXPECT_NE(std::string::npos, minimal.find("layout(location=4) in int in_boneIndices;\n"));
    EXPECT_NE(std::string::npos, minimal.find("uniform vec4 bones[max_bone_count*3];\n"));
    EXPECT_NE(std::string::npos, minimal.find(" mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n"));
    for (const char* absent : { "in_normal", "in_tangent", "in_boneWeights", "out_normal", "out_tangent" })
        EXPECT_EQ(std::string::npos, minimal.find(absent)) << absent;

    const std::string full = gles::GetSkinningVertexShaderSource(
        kGfxLevelCore32, gles::kSkinPosition | gles::kSkinNormal | gles::kSkinTangent, 4, TFMethod::kTexture, 8);
    EXPECT_EQ(0u, full.find("#version 150\n\n#extension GL_ARB_explicit_attrib_location : enable\n"));
    EXPECT_NE(std::string::npos, full.find("const float max_bone_count_inv"));
    EXPECT_NE(std::string::npos, full.find("layout(location=4) in ivec4 in_boneIndices;\n"));
    EXPECT_NE(std::string::npos, full.find("uniform sampler2D bones;\n"));
    EXPECT_NE(std::string::npos, full.find("GET_MATRIX(in_boneIndices.w) * in_boneWeights[3]"));
    EXPECT_NE(std::string::npos, full.find("\tout_tangent = vec4("));

    // Flags, influences, method and bone count each tell programs apart.
    EXPECT_EQ(1u + (2u << 16) + (1u << 19) + (8ull << 25), gles::GetSkinningProgramKey(1, 2, 1, 8));
    EXPECT_NE(gles::GetSkinningProgramKey(1, 2, 1, 8), gles::GetSkinningProgramKey(1, 2, 1, 136));
}

// The device at OpenGL ES 3.0 on the recording GL, with 1024 vertex uniform components.
class GpuSkinningFakeGLESTest : public FakeGLESDeviceTest
{
protected:
    void SetUp() override
    {
        FakeGLESDeviceTest::SetUp();
        fake.version = "OpenGL ES 3.0 Fake";
        fake.integers[GL_MAX_VERTEX_UNIFORM_COMPONENTS] = 1024;
        fake.integers[GL_MAX_UNIFORM_BLOCK_SIZE] = 16384;
        device = VELTO_NEW(GfxDeviceGLES, kMemGfxDevice)();
        ASSERT_TRUE(device->Init(kGfxLevelES3));
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        ASSERT_TRUE(GetGraphicsCaps().hasTransformFeedback);
        bones.assign(136, Matrix4x4f(Matrix4x4f::kIdentity));
    }
    void TearDown() override
    {
        for (GPUSkinPoseBuffer* pose : poses)
            device->DeleteGPUSkinPoseBuffer(pose);
        for (GfxBuffer* buffer : buffers)
            device->DeleteBuffer(buffer);
        FakeGLESDeviceTest::TearDown();
    }
    GPUSkinPoseBuffer* Pose(int boneCount)
    {
        poses.push_back(device->CreateGPUSkinPoseBuffer());
        if (boneCount > 0)
            device->UpdateSkinPoseBuffer(poses.back(), bones.data(), boneCount);
        return poses.back();
    }
    GfxBuffer* Buffer(unsigned size, GfxBufferMode mode = kGfxBufferModeImmutable)
    {
        buffers.push_back(device->CreateVertexBuffer());
        const std::vector<uint8_t> bytes(size, 0);
        device->UpdateBuffer(buffers.back(), mode, kGfxBufferLabelDefault, size, bytes.data(), 0);
        return buffers.back();
    }
    int MethodKind(GPUSkinPoseBuffer* pose) const
    {
        return static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->GetMethod()->GetKind();
    }
    int CountWithFirstArgument(const char* function, int64_t value) const
    {
        int count = 0;
        for (const FakeGL::Call& call : fake.CallsOf(function))
            count += call.args[0] == value ? 1 : 0;
        return count;
    }

    std::vector<Matrix4x4f> bones;
    std::vector<GPUSkinPoseBuffer*> poses;
    std::vector<GfxBuffer*> buffers;
};

TEST_F(GpuSkinningFakeGLESTest, BonesReachTheShaderTheWayTheDeviceAllows)
{
    // (1024 / 4 - 10) / 3 = 82: counts below it after rounding use the uniform array.
    struct Case
    {
        int bones;
        bool adreno;
        int blockSize;
        int rounded;
        int kind;
    };
    const Case cases[] = {
        { 33, false, 16384, 40, TFMethod::kUniformArray },
        { 80, false, 16384, 80, TFMethod::kUniformArray },
        { 81, false, 16384, 88, TFMethod::kUniformBlock },
        { 88, true, 16384, 88, TFMethod::kTexture },
        { 88, false, 1024, 88, TFMethod::kTexture },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.bones);
        GetGraphicsCaps().gles.isAdreno = row.adreno;
        GetGraphicsCaps().gles.maxUniformBlockSize = row.blockSize;
        GPUSkinPoseBuffer* pose = Pose(row.bones);
        EXPECT_EQ(row.rounded, pose->GetBoneCount());
        EXPECT_EQ(row.kind, MethodKind(pose));
    }
    GetGraphicsCaps().gles.isAdreno = false;
    GetGraphicsCaps().gles.maxUniformBlockSize = 16384;
    // A count the method cannot take chooses afresh.
    GPUSkinPoseBuffer* growing = Pose(8);
    EXPECT_EQ(TFMethod::kUniformArray, MethodKind(growing));
    device->UpdateSkinPoseBuffer(growing, bones.data(), 136);
    EXPECT_EQ(TFMethod::kUniformBlock, MethodKind(growing));
}

TEST_F(GpuSkinningFakeGLESTest, AFrameRunsItsRequestsGroupedByProgram)
{
    GPUSkinPoseBuffer* pose = Pose(8);
    const VertexStreamSource source = { Buffer(4 * 12), 12 };
    GfxBuffer* oneBone = Buffer(4 * 4);
    GfxBuffer* twoBones = Buffer(4 * 16);
    fake.ClearCalls();
    // Two kinds, alternating: one influence and two.
    for (int mesh = 0; mesh < 5; ++mesh)
    {
        const bool two = mesh % 2 == 1;
        device->SkinOnGPU(source, Buffer(4 * 12, kGfxBufferModeStreaming), pose, two ? twoBones : oneBone, 4,
            two ? 2 : 1, gles::kSkinPosition, mesh == 4);
    }
    EXPECT_EQ(2u, gles::GetTransformFeedbackProgramCount());
    EXPECT_EQ(2, fake.Count("glUseProgram"));
    EXPECT_EQ(1, CountWithFirstArgument("glEnable", GL_RASTERIZER_DISCARD));
    EXPECT_EQ(1, CountWithFirstArgument("glDisable", GL_RASTERIZER_DISCARD));
    EXPECT_EQ(5, fake.Count("glBeginTransformFeedback"));
    // Only the position is captured.
    const std::vector<FakeGL::Call> varyings = fake.CallsOf("glTransformFeedbackVaryings");
    ASSERT_EQ(2u, varyings.size());
    EXPECT_EQ(1, varyings[0].args[1]);
    EXPECT_EQ(GL_INTERLEAVED_ATTRIBS, varyings[0].args[3]);
}

TEST_F(GpuSkinningFakeGLESTest, RequestsThatCannotRunAreNotQueued)
{
    const VertexStreamSource source = { Buffer(4 * 12), 12 };
    GfxBuffer* boneData = Buffer(4 * 4);
    GfxBuffer* destination = Buffer(4 * 12, kGfxBufferModeStreaming);
    DataBufferGLES* storage = static_cast<DrawBufferGLES*>(destination)->GetStorage();

    // A pose buffer never updated has no method to read bones from.
    GPUSkinPoseBuffer* empty = Pose(0);
    fake.ClearCalls();
    device->SkinOnGPU(source, destination, empty, boneData, 4, 1, gles::kSkinPosition, true);
    EXPECT_EQ(0, fake.TotalCalls());

    // No program: the messages, nothing run, the destination keeps its storage.
    GPUSkinPoseBuffer* pose = Pose(8);
    fake.failCompiles = true;
    console.Clear();
    fake.ClearCalls();
    device->SkinOnGPU(source, destination, pose, boneData, 4, 1, gles::kSkinPosition, true);
    EXPECT_TRUE(console.Contains("ERROR: Unable to compile Transform Feedback fragment shader!\n"));
    EXPECT_EQ(0, fake.Count("glBeginTransformFeedback"));
    EXPECT_EQ(0, CountWithFirstArgument("glEnable", GL_RASTERIZER_DISCARD));
    EXPECT_EQ(storage, static_cast<DrawBufferGLES*>(destination)->GetStorage());
    EXPECT_EQ(0u, gles::GetTransformFeedbackProgramCount());

    // The next request of the same kind tries again.
    fake.failCompiles = false;
    device->SkinOnGPU(source, destination, pose, boneData, 4, 1, gles::kSkinPosition, true);
    EXPECT_EQ(1, fake.Count("glBeginTransformFeedback"));
}

// Skinning on the driver, compared with the same blend done on the CPU.
class GpuSkinningGLES3Test : public GLESDeviceTest
{
};

TEST_F(GpuSkinningGLES3Test, SkinnedPositionsAndNormalsMatchTheCPU)
{
    ASSERT_TRUE(StartDeviceAt(kGfxLevelES3));
    const std::vector<float> positions = { 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 1, 1 };
    const std::vector<float> normals = { 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1 };
    std::vector<float> vertices;
    for (int v = 0; v < 4; ++v)
    {
        vertices.insert(vertices.end(), positions.begin() + v * 3, positions.begin() + v * 3 + 3);
        vertices.insert(vertices.end(), normals.begin() + v * 3, normals.begin() + v * 3 + 3);
    }
    struct Influence
    {
        float weights[2];
        uint32_t indices[2];
    };
    const Influence influences[4] = { { { 1, 0 }, { 0, 1 } }, { { 0.5f, 0.5f }, { 0, 1 } },
        { { 0.25f, 0.75f }, { 1, 0 } }, { { 0, 1 }, { 0, 1 } } };
    const Matrix4x4f poseBones[2] = { Translation(1, 2, 3), ScaleTranslation(2, 0, -1, 0) };

    GfxBuffer* source = device->CreateVertexBuffer();
    device->UpdateBuffer(source, kGfxBufferModeImmutable, kGfxBufferLabelDefault,
        static_cast<unsigned>(vertices.size() * 4), vertices.data(), 0);
    GfxBuffer* boneData = device->CreateVertexBuffer();
    device->UpdateBuffer(boneData, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(influences), influences, 0);
    GfxBuffer* destination = device->CreateVertexBuffer();
    const std::vector<float> untouched(4 * 6, -7.0f);
    device->UpdateBuffer(destination, kGfxBufferModeStreaming, kGfxBufferLabelDefault, 4 * 24, untouched.data(), 0);
    GPUSkinPoseBuffer* pose = device->CreateGPUSkinPoseBuffer();
    ASSERT_NE(nullptr, pose);
    device->UpdateSkinPoseBuffer(pose, poseBones, 2);
    device->SkinOnGPU({ source, 24 }, destination, pose, boneData, 4, 2, gles::kSkinPosition | gles::kSkinNormal, true);

    std::vector<float> skinned(4 * 6, 0.0f);
    DataBufferGLES* storage = static_cast<DrawBufferGLES*>(destination)->GetStorage();
    const void* mapped = storage->Map(0, 4 * 24, GL_MAP_READ_BIT);
    ASSERT_NE(nullptr, mapped);
    memcpy(skinned.data(), mapped, 4 * 24);
    storage->Unmap();
    // The engine's own CPU skinning of the same vertices; the driver's normals come back unit length.
    std::vector<float> expected(4 * 6, 0.0f);
    BoneInfluence2 cpuInfluences[4];
    for (int v = 0; v < 4; ++v)
        for (int i = 0; i < 2; ++i)
        {
            cpuInfluences[v].weight[i] = influences[v].weights[i];
            cpuInfluences[v].boneIndex[i] = static_cast<int>(influences[v].indices[i]);
        }
    SkinMeshInfo* cpu = SkinMeshInfo::Allocate(2, 0);
    cpu->freeAfterJob = false;
    cpu->cachedPose[0] = poseBones[0];
    cpu->cachedPose[1] = poseBones[1];
    cpu->bonesPerVertex = 2;
    cpu->compactSkin = cpuInfluences;
    cpu->inVertices = vertices.data();
    cpu->outVertices = expected.data();
    cpu->inStride = cpu->outStride = 24;
    cpu->normalOffset = 12;
    cpu->skinNormals = true;
    cpu->vertexCount = 4;
    DeformSkinnedMesh(*cpu);
    SkinMeshInfo::Deallocate(cpu);
    for (int v = 0; v < 4; ++v)
    {
        SCOPED_TRACE(v);
        const float* want = &expected[v * 6];
        const float length = std::sqrt(want[3] * want[3] + want[4] * want[4] + want[5] * want[5]);
        const float* out = &skinned[v * 6];
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(want[k], out[k], 1e-5f);
            EXPECT_NEAR(want[3 + k] / length, out[3 + k], 1e-5f);
        }
    }
    device->DeleteGPUSkinPoseBuffer(pose);
    device->DeleteBuffer(destination);
    device->DeleteBuffer(boneData);
    device->DeleteBuffer(source);
}
} // namespace
