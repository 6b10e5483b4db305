// The internal calls of ComputeShader, ComputeBuffer, Display, BillboardAsset and
// BillboardRenderer, called from C#.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The recording device, keeping what compute buffers are given.
class ComputeRecordingDevice : public RecordingGfxDevice
{
public:
    void SetComputeBufferData(ComputeBufferID buffer, const void*, unsigned size) override
    {
        written.push_back(std::make_pair(buffer, size));
    }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset) override
    {
        copies.push_back(std::to_string(source) + ">" + std::to_string(destination) + "@" + std::to_string(offset));
    }

    std::vector<std::pair<ComputeBufferID, unsigned>> written;
    std::vector<std::string> copies;
};

class ComputeShaderBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_Device.reset(new ComputeRecordingDevice());
        SetGfxDevice(m_Device.get());
        m_HadCompute = GetGraphicsCaps().hasComputeShaders;
    }
    void TearDown() override
    {
        GetGraphicsCaps().hasComputeShaders = m_HadCompute;
        for (int id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                Velto::DestroyObjectHighLevel(object);
        SetGfxDevice(m_PreviousDevice);
        m_Device.reset();
    }
    template<class T>
    T& Make()
    {
        T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        object->Reset();
        object->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Objects.push_back(object->GetInstanceID());
        return *object;
    }

    std::unique_ptr<ComputeRecordingDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    bool m_HadCompute = false;
    std::vector<int> m_Objects;
};
} // namespace

TEST(ComputeShaderBinding, EveryComputeDisplayAndBillboardCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "ComputeShader", 9 }, { "VeltoEngine", "ComputeBuffer", 7 },
        { "VeltoEngine", "Display", 7 }, { "VeltoEngine", "BillboardAsset", 14 },
        { "VeltoEngine", "BillboardRenderer", 2 } };
    ExpectClassesBound(classes);
}

TEST_F(ComputeShaderBindingTest, WithoutComputeSupportADispatchIsRefusedAndWithItAMissingKernelIs)
{
    ASSERT_TRUE(MonoStarted());
    ComputeShader& shader = Make<ComputeShader>();
    void* arguments[] = { Scripting::ScriptingWrapperFor(&shader) };
    const struct
    {
        bool compute;
        const char* error;
    } rows[] = { { false, "Platform does not support compute shaders" }, { true, "Kernel index (0) out of range" } };
    for (const auto& row : rows)
    {
        GetGraphicsCaps().hasComputeShaders = row.compute;
        ConsoleCapture console;
        EXPECT_EQ(
            "-1|NullReferenceException:|done", CallTestScriptForString("ComputeShaderBindings", "Shader", arguments));
        EXPECT_EQ(1, console.Count(row.error)) << row.error << ": " << console.Get();
    }
}

TEST_F(ComputeShaderBindingTest, BuffersTakeNoMoreThanTheirSizeAndOnlyCounterBuffersCopyTheirCount)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ(
        "ArgumentException:ComputeBuffer count and stride must be greater than zero|ArgumentException:ComputeBuffer "
        "count and stride must be greater than zero|4,8|NullReferenceException:GetRef",
        CallTestScriptForString("ComputeShaderBindings", "Buffers"));
    // 40 ints are 160 bytes; the buffer holds 4 elements of 8.
    ASSERT_EQ(1u, m_Device->written.size());
    EXPECT_EQ(32u, m_Device->written[0].second);
    ASSERT_EQ(1u, m_Device->copies.size()) << "a plain buffer has no count to copy";
    EXPECT_EQ("@4", m_Device->copies[0].substr(m_Device->copies[0].find('@')));
}

TEST_F(ComputeShaderBindingTest, TheOneDisplayIsTheScreenAndItsNewResolutionShowsOnceApplied)
{
    ASSERT_TRUE(MonoStarted());
    const bool ownsScreen = GetScreenManagerPtr() == nullptr;
    if (ownsScreen)
        InitScreenManager();
    ScreenManager& screen = GetScreenManager();
    const int width = screen.GetWidth();
    const int height = screen.GetHeight();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    EXPECT_EQ("1|" + size + "," + size + "|0 0 0", CallTestScriptForString("ComputeShaderBindings", "Display"));
    screen.SetRequestedResolution();
    EXPECT_EQ("1280x720", CallTestScriptForString("ComputeShaderBindings", "DisplaySize"));
    screen.SetResolutionImmediate(width, height, screen.IsFullScreen(), 0);
    if (ownsScreen)
        ReleaseScreenManager();
}

TEST_F(ComputeShaderBindingTest, ThePreviewMeshIsTheOutlineFromBothSidesAndTheRenderMeshCarriesTheScales)
{
    ASSERT_TRUE(MonoStarted());
    BillboardAsset& asset = Make<BillboardAsset>();
    const Vector2f corners[] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f } };
    const uint16_t indices[] = { 0, 1, 2, 0, 2, 3 };
    asset.SetVertices(corners, 4);
    asset.SetIndices(indices, 6);
    asset.SetWidth(2.0f);
    asset.SetHeight(3.0f);
    asset.SetBottom(1.0f);
    Mesh& preview = Make<Mesh>();
    Mesh& render = Make<Mesh>();
    Velto::GameObject& gameObject = Velto::CreateGameObject("Tree", "Transform", nullptr);
    m_Objects.push_back(gameObject.GetInstanceID());
    BillboardRenderer& renderer = AttachComponentMadeInPlace<BillboardRenderer>(gameObject);
    void* arguments[] = { Scripting::ScriptingWrapperFor(&asset), Scripting::ScriptingWrapperFor(&preview),
        Scripting::ScriptingWrapperFor(&render), Scripting::ScriptingWrapperFor(&renderer) };
    EXPECT_EQ("2,3,1,0,4,6|True|True|NullReferenceException:|NullReferenceException:GetRef",
        CallTestScriptForString("ComputeShaderBindings", "Billboard", arguments));

    ASSERT_EQ(8u, preview.GetVertexCount());
    std::vector<Vector3f> positions(8);
    std::vector<Vector3f> normals(8);
    preview.ExtractVertexArray(positions.data());
    preview.ExtractNormalArray(normals.data());
    EXPECT_EQ(Vector3f(2.0f, 4.0f, 0.0f), positions[2]) << "width 4 after the script set it";
    EXPECT_EQ(positions[2], positions[6]);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), normals[0]);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -1.0f), normals[4]);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    preview.GetIndices(triangles, 0);
    EXPECT_EQ(std::vector<uint32_t>({ 0, 1, 2, 0, 2, 3, 6, 5, 4, 7, 6, 4 }),
        std::vector<uint32_t>(triangles.begin(), triangles.end()));

    ASSERT_EQ(4u, render.GetVertexCount());
    std::vector<float> second(16);
    render.ExtractUvArray(1, second.data(), 4);
    for (int vertex = 0; vertex < 4; ++vertex)
        EXPECT_EQ(std::vector<float>({ 1.0f, 2.0f, 3.0f, 0.0f }),
            std::vector<float>(second.begin() + vertex * 4, second.begin() + vertex * 4 + 4))
            << vertex;
    EXPECT_EQ(asset.GetInstanceID(), renderer.GetBillboard().GetInstanceID());
}
