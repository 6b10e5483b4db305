#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Lighting/Halo.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Lighting/LightingGeometry.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tools/DataWriter/LightingShaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
std::vector<int> HaloHandlesOf(const HaloManager& manager)
{
    std::vector<int> handles;
    for (const HaloManager::Halo& halo : manager.GetHalos())
        handles.push_back(halo.handle);
    return handles;
}

HaloManager::Halo HaloAtDepth(float depth, float size, ColorRGBA32 color)
{
    HaloManager::Halo halo;
    halo.viewPosition = Vector3f(1.0f, 2.0f, -depth);
    halo.size = size;
    halo.color = color;
    return halo;
}

// The halo manager for the test: the program's when it has one, else one made here.
class HaloComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OwnsManager = GetHaloManager() == nullptr;
        if (m_OwnsManager)
            InitializeHaloManager();
    }
    void TearDown() override
    {
        if (m_OwnsManager)
            CleanupHaloManager();
    }

    CameraTestScene m_Scene { false };
    bool m_OwnsManager = false;
};
} // namespace

TEST(HaloManagerTest, HandlesCountOnFromTheLastEntryAndDeletingKeepsTheOrder)
{
    HaloManager manager;
    EXPECT_EQ(1, manager.AddHalo());
    EXPECT_EQ(2, manager.AddHalo());
    EXPECT_EQ(3, manager.AddHalo());
    manager.DeleteHalo(3);
    EXPECT_EQ(3, manager.AddHalo());
    manager.DeleteHalo(2);
    EXPECT_EQ((std::vector<int> { 1, 3 }), HaloHandlesOf(manager));
    // Handles that no entry has change nothing.
    manager.DeleteHalo(7);
    manager.UpdateHalo(7, Vector3f(1.0f, 1.0f, 1.0f), ColorRGBA32(1, 2, 3, 4), 2.0f, 1u);
    EXPECT_EQ((std::vector<int> { 1, 3 }), HaloHandlesOf(manager));
    const HaloManager::Halo& first = manager.GetHalos()[0];
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255).AsUInt32(), first.color.AsUInt32());
    EXPECT_EQ(1.0f, first.size);
    EXPECT_EQ(1u, first.layers);
}

TEST(HaloManagerTest, OnlyDiscsWhollyInFrontOnTheCamerasLayersAreDrawnInBlocksOfSixtyFour)
{
    HaloManager manager;
    struct Case
    {
        float z;
        uint32_t layers;
        bool drawn;
    };
    // The camera looks down -z of view space; identity view, culling mask without layer 5.
    const Case cases[] = { { -0.5f, 1u, false }, { -1.0f, 1u, true }, { -3.0f, 1u << 5, false }, { -3.0f, 2u, true } };
    for (const Case& c : cases)
        manager.UpdateHalo(
            manager.AddHalo(), Vector3f(0.0f, 0.0f, c.z), ColorRGBA32(255, 255, 255, 255), 1.0f, c.layers);
    for (int i = 0; i < 130; ++i)
        manager.UpdateHalo(manager.AddHalo(), Vector3f(0.0f, 0.0f, -5.0f), ColorRGBA32(255, 255, 255, 255), 1.0f, 1u);
    dynamic_array<HaloManager::GeometryBlock*> blocks(kMemTempAlloc);
    manager.BuildGeometryBlocks(Matrix4x4f::identity, ~(1u << 5), blocks);
    std::vector<int> counts;
    std::vector<int> firstBlockHandles;
    for (HaloManager::GeometryBlock* block : blocks)
    {
        counts.push_back(block->count);
        if (firstBlockHandles.empty())
            for (int i = 0; i < 2; ++i)
                firstBlockHandles.push_back(block->halos[i].handle);
        // Each drawn halo writes its 21 strip vertices into the block's range.
        std::vector<LightingEffectVertex> vertices(size_t(block->count) * HaloManager::kVerticesPerHalo);
        block->data.vertexData = vertices.data();
        HaloManager::RenderGeometryJob(&block->data);
        EXPECT_FLOAT_EQ(-5.0f + 0.333f, vertices.back().position.z);
    }
    EXPECT_EQ((std::vector<int> { 64, 64, 4 }), counts);
    EXPECT_EQ((std::vector<int> { 2, 4 }), firstBlockHandles);
}

TEST(HaloStripTest, TheStripCirclesTheRimAroundARaisedCentreWithDegenerateEnds)
{
    LightingEffectVertex v[HaloManager::kVerticesPerHalo];
    WriteHaloStrip(HaloAtDepth(10.0f, 2.0f, ColorRGBA32(10, 20, 30, 40)), v);
    const Vector3f centre(1.0f, 2.0f, -10.0f + 0.666f);
    for (int i : { 0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20 })
    {
        EXPECT_FLOAT_EQ(centre.z, v[i].position.z) << i;
        EXPECT_FLOAT_EQ(0.5f, v[i].uv.x) << i;
    }
    struct Rim
    {
        int index;
        float x, y, u, t;
    };
    const Rim rims[] = { { 2, -1.0f, 2.0f, 0.0f, 0.5f }, { 4, -1.0f, 0.0f, 0.0f, 0.0f }, { 10, 3.0f, 2.0f, 1.0f, 0.5f },
        { 16, -1.0f, 4.0f, 0.0f, 1.0f }, { 18, -1.0f, 2.0f, 0.0f, 0.5f } };
    for (const Rim& rim : rims)
    {
        EXPECT_FLOAT_EQ(rim.x, v[rim.index].position.x) << rim.index;
        EXPECT_FLOAT_EQ(rim.y, v[rim.index].position.y) << rim.index;
        EXPECT_FLOAT_EQ(-10.0f, v[rim.index].position.z) << rim.index;
        EXPECT_FLOAT_EQ(rim.u, v[rim.index].uv.x) << rim.index;
        EXPECT_FLOAT_EQ(rim.t, v[rim.index].uv.y) << rim.index;
    }
}

TEST(HaloStripTest, AHaloFadesInLinearlyWhileItsDepthGrowsFromItsSizeToTwice)
{
    const int previousColorSpace = GetCachedActiveColorSpace();
    SetActiveColorSpaceForTests(kGammaColorSpace);
    struct Case
    {
        float depth;
        uint8_t red;
    };
    // k = floor(255 × (depth / size - 1) + 0.5) + 1; bytes × k / 256.
    const Case cases[] = { { 2.0f, 0 }, { 3.0f, 100 }, { 4.0f, 200 }, { 9.0f, 200 } };
    for (const Case& c : cases)
    {
        LightingEffectVertex v[HaloManager::kVerticesPerHalo];
        WriteHaloStrip(HaloAtDepth(c.depth, 2.0f, ColorRGBA32(200, 200, 200, 255)), v);
        EXPECT_EQ(c.red, v[7].color.r) << c.depth;
    }
    SetActiveColorSpaceForTests(previousColorSpace);
}

TEST_F(HaloComponentTest, AnEnabledHaloFollowsItsTransformOnItsLayerBitAndLeavesWhenRemoved)
{
    Velto::GameObject& gameObject = m_Scene.MakeGameObject("halo");
    gameObject.SetLayer(5);
    gameObject.QueryComponentTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Halo& halo = m_Scene.Attach<Halo>(gameObject);
    halo.SetColor(ColorRGBA32(9, 8, 7, 6));
    halo.AddToManager();
    ASSERT_NE(0, halo.GetHandle());
    const HaloManager::Halo& entry = GetHaloManager()->GetHalos().back();
    EXPECT_EQ(halo.GetHandle(), entry.handle);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), entry.position);
    EXPECT_EQ(5.0f, entry.size);
    EXPECT_EQ(1u << 5, entry.layers);
    EXPECT_EQ(ColorRGBA32(9, 8, 7, 6).AsUInt32(), entry.color.AsUInt32());
    gameObject.QueryComponentTransform()->SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    halo.TransformChanged();
    EXPECT_EQ(Vector3f(4.0f, 5.0f, 6.0f), GetHaloManager()->GetHalos().back().position);
    const size_t count = GetHaloManager()->GetHalos().size();
    halo.RemoveFromManager();
    EXPECT_EQ(0, halo.GetHandle());
    EXPECT_EQ(count - 1, GetHaloManager()->GetHalos().size());
}

namespace
{
// The builder's halo shader on a recording device, listed in a script mapper of the test's own.
class HaloDrawTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        m_Scene.reset(new CameraTestScene(false));
        m_Shader = &Read(LightingShaders::MakeHaloShader());
        m_Shader->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Mapper = VELTO_NEW(ScriptMapper, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Mapper);
        m_Mapper->AddBuiltinShader("Hidden/Internal-Halo", m_Shader);
        m_PreviousMapper = GetManagerPtrFromContext(kScriptMapper);
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        if (Velto::Material* material = GetHaloMaterial())
            DestroySingleObject(material);
        SetManagerPtrInContext(kScriptMapper, m_PreviousMapper);
        DestroySingleObject(m_Mapper);
        m_Scene.reset();
        ShaderAssetTest::TearDown();
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Shader* m_Shader = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Object* m_PreviousMapper = nullptr;
};
} // namespace

TEST_F(HaloDrawTest, AllDrawnHalosAreOneStripOf21VerticesEachInViewSpaceAndNothingUnderReplacement)
{
    Camera& camera = m_Scene->MakeCamera("halo camera");
    HaloManager manager;
    for (float z : { 10.0f, 20.0f, -10.0f })
        manager.UpdateHalo(manager.AddHalo(), Vector3f(0.0f, 0.0f, z), ColorRGBA32(255, 255, 255, 255), 1.0f, 1u);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Device().SetViewMatrix(view);
    ShaderPassContext context;
    Device().ClearCalls();
    static_cast<Renderable&>(manager).RenderRenderable(camera, nullptr, context);
    ASSERT_EQ(1u, Device().GetDraws().size());
    const RecordingGfxDevice::DrawCall& draw = Device().GetDraws()[0];
    ASSERT_EQ(1u, draw.ranges.size());
    // The halo behind the camera is left out.
    EXPECT_EQ(2u * HaloManager::kVerticesPerHalo, draw.ranges[0].vertexCount);
    EXPECT_EQ(kPrimitiveTriangleStrip, draw.ranges[0].topology);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(view.m_Data[i], Device().GetViewMatrix().m_Data[i]) << i;

    CullResults replacement;
    replacement.replacementShader = m_Shader;
    static_cast<Renderable&>(manager).RenderRenderable(camera, &replacement, context);
    EXPECT_EQ(1u, Device().GetDraws().size());
}
