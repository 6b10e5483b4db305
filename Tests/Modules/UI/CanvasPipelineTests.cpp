#include "Modules/UI/CanvasPipeline.h"

#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene/IntermediateRenderer.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Modules/UI/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Canvases with the real batch pipeline over the recording device: renderers of quads in one
// material, collected, synced and built as the frame's build hook does.
class CanvasPipelineTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        // The renderer's handlers join the table the canvas set-up builds.
        UI::CanvasRenderer::InitializeClass();
        CanvasTest::SetUp();
        m_Material = VELTO_NEW(Velto::Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Material);
        m_Quad = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Quad);
        const Vector3f corners[] = { Vector3f(0, 0, 0), Vector3f(0, 10, 0), Vector3f(10, 10, 0), Vector3f(10, 0, 0) };
        const uint16_t indices[] = { 0, 1, 2, 2, 3, 0 };
        m_Quad->SetVertices(corners, 4);
        m_Quad->SetSubMeshCount(1);
        m_Quad->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        m_Quad->RecalculateBounds();
    }
    void TearDown() override
    {
        CanvasTest::TearDown();
        UI::CanvasRenderer::CleanupClass();
        DestroySingleObject(m_Quad);
        DestroySingleObject(m_Material);
    }

    UI::CanvasRenderer& AddQuad(UI::RectTransform& parent, const char* name)
    {
        UI::RectTransform& node = MakeNode(name, &parent);
        UI::CanvasRenderer& renderer = Attach<UI::CanvasRenderer>(node);
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        renderer.SetMesh(m_Quad);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(m_Material, 0);
        return renderer;
    }

    Velto::Material* m_Material = nullptr;
    Mesh* m_Quad = nullptr;
};
} // namespace

TEST_F(CanvasPipelineTest, ACanvasCollectsItsRenderersAndBuildsOneBatchOfOneMaterial)
{
    UI::Canvas& canvas = MakeCanvas("Overlay");
    UI::CanvasRenderer& first = AddQuad(RectOf(canvas), "First");
    AddQuad(RectOf(canvas), "Second");
    canvas.UpdateBatches(false);
    EXPECT_EQ(2u, canvas.GetCanvasData().instructions.size());
    EXPECT_EQ(8, canvas.GetCanvasData().vertexTotal);
    EXPECT_EQ(1, UI::GetCanvasBatchCount(canvas));
    EXPECT_EQ(0, first.GetInstructionHandle().instructionIndex);
    EXPECT_EQ(0, first.GetSyncFlags()) << "the build synced the renderer";

    // A pop instruction doubles the renderer's part of the totals; a culled renderer adds none.
    first.SetHasPopInstruction(true);
    canvas.UpdateBatches(false);
    EXPECT_EQ(3u, canvas.GetCanvasData().instructions.size());
    EXPECT_EQ(12, canvas.GetCanvasData().vertexTotal);
    first.SetShouldCull(true);
    canvas.UpdateBatches(false);
    EXPECT_EQ(4, canvas.GetCanvasData().vertexTotal);
}

TEST_F(CanvasPipelineTest, AGroupOfAlphaZeroBuildsNoBatches)
{
    UI::Canvas& canvas = MakeCanvas("Overlay");
    AddQuad(RectOf(canvas), "Quad");
    AddGroup(RectOf(canvas), 0.0f);
    canvas.UpdateBatches(false);
    EXPECT_EQ(0, UI::GetCanvasBatchCount(canvas));
}

TEST_F(CanvasPipelineTest, ANestedCanvasDrawsAtItsPlaceholder)
{
    UI::Canvas& canvas = MakeCanvas("Overlay");
    AddQuad(RectOf(canvas), "Before");
    UI::Canvas& nested = MakeCanvas("Nested", &RectOf(canvas));
    AddQuad(RectOf(nested), "Inside");
    AddQuad(RectOf(canvas), "After");
    canvas.UpdateBatches(false);
    const UI::CanvasData& data = canvas.GetCanvasData();
    ASSERT_EQ(3u, data.instructions.size());
    EXPECT_TRUE(data.instructions[1].nestedCanvas);
    EXPECT_EQ(0.0f, nested.GetNestedDepth());
    EXPECT_EQ(3, UI::GetCanvasBatchCount(canvas)) << "own, placeholder, own";
    EXPECT_EQ(1, UI::GetCanvasBatchCount(nested));
}

TEST_F(CanvasPipelineTest, AWorldCanvasHandsItsBatchesToTheCameraWithItsSortingValue)
{
    UI::Canvas& canvas = MakeCanvas("World", nullptr, UI::Canvas::kWorldSpace);
    RectOf(canvas).SetSizeDelta(Vector2f(100.0f, 100.0f));
    AddQuad(RectOf(canvas), "Quad");
    canvas.UpdateBatches(false);
    Camera& camera = MakeCamera("Main");
    unsigned short counter = 0;
    canvas.EmitWorldGeometry(&camera, counter, false);
    EXPECT_EQ(1, counter);
    ASSERT_EQ(1u, camera.GetIntermediateRenderers().GetRendererCount());
    const BaseRenderer* renderer = camera.GetIntermediateRenderers().GetSceneNodes()[0].renderer;
    EXPECT_EQ(32768u * 65536u + 32768u, renderer->GetSortingKey());
    camera.GetIntermediateRenderers().Clear(0);
}
