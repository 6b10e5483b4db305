#include "Modules/UI/CanvasDrawing.h"

#include "Modules/UI/CanvasBatchBuilder.h"
#include "Modules/UI/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Tests/Modules/UI/UITestSupport.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Batches built over the recording device from quads of two materials and two textures.
class CanvasDrawingTest : public UITest
{
protected:
    void TearDown() override
    {
        m_Batches.Destroy();
        UITest::TearDown();
    }

    void BuildTwoBatches()
    {
        Velto::Material& first = MakeUIMaterial();
        Velto::Material& second = MakeUIMaterial();
        Mesh& quad = MakeQuadMesh(0.0f, 0.0f, 10.0f, 10.0f);
        std::vector<UI::UIInstruction> instructions;
        instructions.push_back(MakeInstruction(quad, &first));
        instructions.push_back(MakeInstruction(quad, &first));
        instructions[1].textureID = 7;
        instructions.push_back(MakeInstruction(quad, &second));
        UI::CanvasJobData job;
        UI::ScheduleUIJobsForInstructions(m_Batches, 3, instructions.data(), 1.0f, 12, 18, &job);
        UI::WaitOnBatchGeneration(m_Batches);
        for (UI::UIInstruction& u : instructions)
            u.ClearSharedMeshData();
    }

    UI::Batches m_Batches;
};
} // namespace

TEST_F(CanvasDrawingTest, ABatchDrawsEachSubBatchWithItsOwnProperties)
{
    BuildTwoBatches();
    ASSERT_EQ(2u, m_Batches.batches.size());
    // The three overlap, so they keep their order: the first material's two textures, then the second.
    const UI::Batch& shared = m_Batches.batches[0];
    ASSERT_EQ(2, shared.subBatchCount) << "two textures of one material";
    Device().ClearCalls();
    UI::DrawRawMesh(m_Batches, shared);
    const std::vector<RecordingGfxDevice::DrawCall>& draws = Device().GetDraws();
    ASSERT_EQ(2u, draws.size());
    EXPECT_EQ(m_Batches.indexBuffer, draws[0].indexBuffer);
    ASSERT_EQ(1u, draws[0].streams.size());
    EXPECT_EQ(m_Batches.vertexBuffer, draws[0].streams[0].buffer);
    EXPECT_EQ(60u, draws[0].streams[0].stride);
    EXPECT_EQ(
        m_Batches.subBatches[size_t(shared.firstSubBatch + 1)].range.firstIndexByte, draws[1].ranges[0].firstIndexByte);
}

TEST_F(CanvasDrawingTest, ABatchWhoseMaterialIsGoneDrawsNothing)
{
    BuildTwoBatches();
    UI::Batch gone = m_Batches.batches[0];
    gone.material = 987654;
    const size_t before = Device().GetDraws().size();
    UI::DrawRawMesh(m_Batches, gone);
    EXPECT_EQ(before, Device().GetDraws().size());
}

TEST(CanvasDrawing, NestedCanvasesDrawAtTheirPlaceholders)
{
    UI::Batches batches;
    const auto add = [&](bool nested, int material)
    {
        UI::Batch batch;
        batch.nestedCanvas = nested;
        batch.material = material;
        batches.batches.push_back(batch);
    };
    add(false, 1);
    add(true, 0);
    add(false, 2);
    add(true, 0);
    add(false, 3);
    add(true, 0);
    std::string order;
    UI::WalkBatchEntries(
        batches, 2, [&](const UI::Batch& b) { order += std::to_string(b.material); },
        [&](int nested) { order += "n" + std::to_string(nested); });
    EXPECT_EQ("1n02n13", order) << "a placeholder past the nested canvases draws nothing";

    UI::Batches empty;
    order.clear();
    UI::WalkBatchEntries(
        empty, 2, [&](const UI::Batch&) { order += "own"; },
        [&](int nested) { order += "n" + std::to_string(nested); });
    EXPECT_EQ("n0n1", order);
}

TEST(CanvasDrawing, SortingLayerAndOrderValues)
{
    const struct
    {
        int layer;
        int order;
        uint32_t value;
    } cases[] = {
        { 0, 0, 32768u * 65536u + 32768u },
        { 0, -32768, 32768u * 65536u },
        { -32768, 32767, 65535u },
        { 5, 10, (32768u + 5u) * 65536u + 32778u },
        { 32768, 0, 32768u },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, UI::CanvasSortingLayerAndOrder(c.layer, c.order)) << c.layer << ", " << c.order;
}

TEST_F(CanvasDrawingTest, EachEmittedBatchIsAOneFrameRendererOfTheCamera)
{
    BuildTwoBatches();
    // The users outlive the camera, whose renderers leave them when disposed.
    IntermediateUsers users;
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    UI::CanvasEmitTarget target;
    target.camera = &camera;
    target.layer = 5;
    target.users = &users;
    target.sortingLayerAndOrder = UI::CanvasSortingLayerAndOrder(0, 0);
    EXPECT_EQ(nullptr, UI::DrawIntermediateRenderer(m_Batches, m_Batches.batches[0], target, 1))
        << "empty bounds give no renderer";

    target.bounds = MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(10.0f, 10.0f, 0.0f));
    uint16_t counter = 0;
    std::vector<UI::CanvasBatchIntermediateRenderer*> made;
    for (const UI::Batch& batch : m_Batches.batches)
        made.push_back(UI::DrawIntermediateRenderer(m_Batches, batch, target, ++counter));
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(2u, camera.GetIntermediateRenderers().GetRendererCount());
    EXPECT_EQ(2, users.GetSize());
    for (size_t i = 0; i < made.size(); ++i)
    {
        ASSERT_NE(nullptr, made[i]);
        EXPECT_EQ(int(i + 1), made[i]->GetDistanceSortPriority());
        EXPECT_EQ(32768u * 65536u + 32768u, made[i]->GetSortingKey());
        EXPECT_EQ(5, made[i]->GetLayer());
        EXPECT_EQ(kShadowCastingOff, made[i]->GetShadowCastingMode());
        EXPECT_EQ(m_Batches.batches[i].subBatchCount, made[i]->GetSubBatchCount());
    }
    // The canvas going away leaves renderers that draw nothing.
    users.UnlinkAll();
    EXPECT_EQ(nullptr, made[0]->GetVertexBuffer());
    camera.GetIntermediateRenderers().Clear(0);
}
