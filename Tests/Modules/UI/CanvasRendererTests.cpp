#include "Modules/UI/CanvasRenderer.h"

#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/UI/UITestSupport.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using UI::CanvasRenderer;

namespace
{
// A renderer on an active game object, attached to canvas data of the test's own and synced once.
class CanvasRendererTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        m_Scene.reset(new CameraTestScene(false));
        m_GameObject = &m_Scene->MakeGameObject("Element");
        m_Renderer = &m_Scene->Attach<CanvasRenderer>(*m_GameObject);
    }
    void TearDown() override
    {
        m_Scene.reset();
        UI::DestroyCanvasData(m_Data);
        UITest::TearDown();
    }

    CanvasRenderer& Attached(bool withPop = false)
    {
        m_Renderer->SetHasPopInstruction(withPop);
        m_Renderer->AttachToCanvasData(nullptr, m_Data, CanvasRenderer::kMainInstruction);
        if (withPop)
            m_Renderer->AttachToCanvasData(nullptr, m_Data, CanvasRenderer::kPopInstruction);
        m_Renderer->SyncDirtyElements();
        return *m_Renderer;
    }
    const UI::UIInstruction& Main() const
    {
        return m_Data.instructions[static_cast<size_t>(m_Renderer->GetInstructionHandle().instructionIndex)];
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Velto::GameObject* m_GameObject = nullptr;
    CanvasRenderer* m_Renderer = nullptr;
    UI::CanvasData m_Data;
};
} // namespace

TEST_F(CanvasRendererTest, SettersDirtyOnlyWhatChanged)
{
    Velto::Material& material = MakeUIMaterial();
    Mesh& mesh = MakeQuadMesh(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case
    {
        const char* name;
        std::function<void(CanvasRenderer&)> change;
        uint16_t flags;
    };
    const uint16_t rebuild = CanvasRenderer::kSyncRebuildBatches;
    const Case cases[] = {
        { "a colour", [](CanvasRenderer& r) { r.SetColor(ColorRGBAf(1, 0, 0, 1)); }, uint16_t(0x040 | rebuild) },
        { "the same colour again still dirties", [](CanvasRenderer& r) { r.SetColor(ColorRGBAf(1, 0, 0, 1)); },
            uint16_t(0x040 | rebuild) },
        { "a material count", [](CanvasRenderer& r) { r.SetMaterialCount(1); }, uint16_t(0x008 | rebuild) },
        { "the same count", [](CanvasRenderer& r) { r.SetMaterialCount(1); }, 0 },
        { "a negative count is refused", [](CanvasRenderer& r) { r.SetMaterialCount(-5); }, 0 },
        { "a material", [&](CanvasRenderer& r) { r.SetMaterial(&material, 0); }, uint16_t(0x008 | rebuild) },
        { "the same material", [&](CanvasRenderer& r) { r.SetMaterial(&material, 0); }, 0 },
        { "no texture when there was none", [](CanvasRenderer& r) { r.SetTexture(nullptr); }, 0 },
        { "a mesh", [&](CanvasRenderer& r) { r.SetMesh(&mesh); }, uint16_t(0x025 | rebuild) },
        { "a clip rect", [](CanvasRenderer& r) { r.EnableRectClipping(RectT<float>(1, 2, 3, 4)); },
            uint16_t(0x010 | rebuild) },
        { "the same clip rect", [](CanvasRenderer& r) { r.EnableRectClipping(RectT<float>(1, 2, 3, 4)); }, 0 },
        { "clipping off", [](CanvasRenderer& r) { r.DisableRectClipping(); }, uint16_t(0x010 | rebuild) },
        { "clipping off again", [](CanvasRenderer& r) { r.DisableRectClipping(); }, 0 },
        { "the culled flag kept", [](CanvasRenderer& r) { r.SetShouldCull(false); }, 0 },
        { "culled", [](CanvasRenderer& r) { r.SetShouldCull(true); }, uint16_t(0x200 | rebuild) },
        { "clear", [](CanvasRenderer& r) { r.Clear(); }, uint16_t(0x46d | rebuild) },
    };
    CanvasRenderer& renderer = Attached();
    for (const Case& c : cases)
    {
        c.change(renderer);
        EXPECT_EQ(c.flags, renderer.GetSyncFlags()) << c.name;
        renderer.SyncDirtyElements();
    }
}

TEST_F(CanvasRendererTest, TheInstructionDrawsTheSmallerOfMaterialsSubMeshesAndEight)
{
    Velto::Material& material = MakeUIMaterial();
    const struct
    {
        int materials;
        int subMeshes;
        int drawn;
    } cases[] = { { 3, 5, 3 }, { 10, 10, 8 }, { 0, 2, 0 } };
    CanvasRenderer& renderer = Attached();
    for (const auto& c : cases)
    {
        renderer.SetMesh(&MakeQuadMesh(0.0f, 0.0f, 1.0f, 1.0f, c.subMeshes));
        renderer.SetMaterialCount(c.materials);
        for (int i = 0; i < c.materials; ++i)
            renderer.SetMaterial(&material, i);
        renderer.SyncDirtyElements();
        EXPECT_EQ(c.drawn, Main().count) << c.materials << " over " << c.subMeshes;
        EXPECT_EQ(c.materials > 0 ? material.GetInstanceID() : 0, Main().materials[0]);
    }
    renderer.SetMaterialCount(10);
    renderer.SetMaterial(&material, 9);
    EXPECT_EQ(&material, renderer.GetMaterial(9));
    EXPECT_EQ(nullptr, renderer.GetMaterial(8));
    EXPECT_EQ(nullptr, renderer.GetMaterial(10));
}

TEST_F(CanvasRendererTest, AnIndexPastTheListIsRefusedWithAnError)
{
    Velto::Material& material = MakeUIMaterial();
    CanvasRenderer& renderer = Attached();
    renderer.SetMaterialCount(2);
    renderer.SyncDirtyElements();
    for (int index : { 2, -1 })
    {
        ConsoleCapture console;
        renderer.SetMaterial(&material, index);
        renderer.SetPopMaterial(&material, index);
        EXPECT_TRUE(console.Contains("Failed setting material. Index is out of bounds.")) << index;
        EXPECT_EQ(0, renderer.GetSyncFlags());
    }
}

TEST_F(CanvasRendererTest, AMeshOfMoreThanEightSubMeshesWarnsAndDrawsEight)
{
    Velto::Material& material = MakeUIMaterial();
    CanvasRenderer& renderer = Attached();
    ConsoleCapture console;
    renderer.SetMesh(&MakeQuadMesh(0.0f, 0.0f, 1.0f, 1.0f, 9));
    EXPECT_TRUE(console.Contains("Mesh has more than the 8 submeshes. Extra submeshes will be ignored."))
        << console.Get();
    renderer.SetMaterialCount(9);
    for (int i = 0; i < 9; ++i)
        renderer.SetMaterial(&material, i);
    renderer.SyncDirtyElements();
    EXPECT_EQ(8, Main().count);
    EXPECT_EQ(8 * 4, m_Data.vertexTotal) << "sub-meshes past the eighth add nothing to the totals";
}

TEST_F(CanvasRendererTest, CanvasTotalsCountPopInstructionsTwiceAndCulledRenderersNot)
{
    Mesh& mesh = MakeQuadMesh(0.0f, 0.0f, 1.0f, 1.0f, 2);
    CanvasRenderer& renderer = Attached(true);
    renderer.SetMesh(&mesh);
    renderer.SyncDirtyElements();
    EXPECT_EQ(2 * 8, m_Data.vertexTotal);
    EXPECT_EQ(2 * 12, m_Data.indexTotal);
    renderer.SetShouldCull(true);
    renderer.SyncDirtyElements();
    EXPECT_EQ(0, m_Data.vertexTotal);
    EXPECT_EQ(0, m_Data.indexTotal);
    EXPECT_TRUE(Main().culled);
}

TEST_F(CanvasRendererTest, AnInactiveRendererKeepsItsFlagsUntilItMaySync)
{
    CanvasRenderer& renderer = Attached();
    m_GameObject->Deactivate(Velto::kNormalDeactivate);
    renderer.SetColor(ColorRGBAf(0, 1, 0, 1));
    renderer.SyncDirtyElements();
    EXPECT_NE(0, renderer.GetSyncFlags());
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), Main().color);
    renderer.DirtySyncTypeFlag(CanvasRenderer::kSyncWhileInactive);
    renderer.SyncDirtyElements();
    EXPECT_EQ(0, renderer.GetSyncFlags());
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), Main().color);
}

TEST_F(CanvasRendererTest, SyncWritesCanvasSpaceBoundsBoxesAndFlatness)
{
    CanvasRenderer& renderer = Attached();
    m_GameObject->QueryComponentTransform()->SetLocalPosition(Vector3f(5.0f, 7.0f, 0.0f));
    renderer.SetMesh(&MakeQuadMesh(0.0f, 0.0f, 10.0f, 20.0f));
    renderer.DirtySyncTypeFlag(CanvasRenderer::kSyncTransform);
    renderer.SyncDirtyElements();
    EXPECT_EQ(Vector3f(5.0f, 7.0f, 0.0f), Main().canvasBounds.m_Min);
    EXPECT_EQ(Vector3f(15.0f, 27.0f, 0.0f), Main().canvasBounds.m_Max);
    EXPECT_EQ(Vector4f(5.0f, 7.0f, -15.0f, -27.0f), Main().lowerBox);
    EXPECT_EQ(Vector4f(15.0f, 27.0f, -5.0f, -7.0f), Main().upperBox);
    EXPECT_TRUE(Main().flat);
    m_GameObject->QueryComponentTransform()->SetLocalPosition(Vector3f(5.0f, 7.0f, 0.5f));
    renderer.DirtySyncTypeFlag(CanvasRenderer::kSyncTransform | CanvasRenderer::kSyncWorldRect);
    renderer.SyncDirtyElements();
    EXPECT_FALSE(Main().flat);
}
