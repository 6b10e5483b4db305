// A canvas gathering its renderers through the engine's own pipeline: hierarchy order, one
// placeholder per nested canvas, pop instructions after the children, drawing-order numbers.
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Modules/UI/CanvasTestSupport.h"

using UI::Canvas;
using UI::CanvasRenderer;
using UI::RectTransform;

namespace
{
class CanvasCollectionTest : public CanvasTest
{
protected:
    CanvasRenderer& MakeElement(const char* name, RectTransform& parent)
    {
        RectTransform& node = MakeNode(name, &parent);
        CanvasRenderer& renderer = Attach<CanvasRenderer>(node);
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return renderer;
    }

    static void BuildFrame() { gPlayerLoopCallbacks.slots[kPlayerLoopCanvasWillRenderCanvases](); }

    // The renderer names of a canvas's instructions in order, "[nested]" for a placeholder.
    static std::vector<std::string> Instructions(Canvas& canvas)
    {
        std::vector<std::string> names;
        for (const UI::UIInstruction& instruction : canvas.GetCanvasData().instructions)
        {
            if (instruction.nestedCanvas)
                names.push_back("[nested]");
            else
            {
                Object* owner = Object::IDToPointer(instruction.rendererID);
                names.push_back(owner != nullptr ? static_cast<CanvasRenderer*>(owner)->GetName() : "?");
            }
        }
        return names;
    }
};
} // namespace

TEST_F(CanvasCollectionTest, RenderersAreCollectedInHierarchyOrderAroundNestedCanvases)
{
    Canvas& root = MakeCanvas("root");
    CanvasRenderer& a = MakeElement("a", RectOf(root));
    Canvas& nested = MakeCanvas("nested", &RectOf(root));
    CanvasRenderer& b = MakeElement("b", RectOf(nested));
    CanvasRenderer& c = MakeElement("c", RectOf(root));
    BuildFrame();

    EXPECT_EQ((std::vector<std::string> { "a", "[nested]", "c" }), Instructions(root));
    EXPECT_EQ((std::vector<std::string> { "b" }), Instructions(nested));
    EXPECT_EQ(0.0f, nested.GetNestedDepth());
    // Drawing order runs through the nested canvas at its placeholder.
    EXPECT_EQ(0, a.GetInstructionHandle().eventIndex);
    EXPECT_EQ(1, b.GetInstructionHandle().eventIndex);
    EXPECT_EQ(2, c.GetInstructionHandle().eventIndex);
    EXPECT_EQ(2, c.GetInstructionHandle().instructionIndex);
    EXPECT_EQ(0, root.GetDirtyFlags() & (UI::kCanvasDataRebuildOrder | UI::kCanvasDataRebuildBatches));
}

TEST_F(CanvasCollectionTest, APopInstructionFollowsTheElementsChildren)
{
    Canvas& root = MakeCanvas("root");
    CanvasRenderer& parent = MakeElement("parent", RectOf(root));
    parent.SetHasPopInstruction(true);
    MakeElement("child", *static_cast<RectTransform*>(parent.GetGameObject().QueryComponentTransform()));
    MakeElement("after", RectOf(root));
    BuildFrame();
    EXPECT_EQ((std::vector<std::string> { "parent", "child", "parent", "after" }), Instructions(root));
    EXPECT_EQ(CanvasRenderer::kSyncBoth, parent.GetSyncFlag());
}

TEST_F(CanvasCollectionTest, MovingAnElementToAnotherCanvasRecollectsBoth)
{
    Canvas& first = MakeCanvas("first");
    Canvas& second = MakeCanvas("second");
    CanvasRenderer& moving = MakeElement("moving", RectOf(first));
    BuildFrame();
    ASSERT_EQ((std::vector<std::string> { "moving" }), Instructions(first));

    moving.GetGameObject().QueryComponentTransform()->SetParent(&RectOf(second));
    BuildFrame();
    EXPECT_TRUE(Instructions(first).empty());
    EXPECT_EQ((std::vector<std::string> { "moving" }), Instructions(second));
    EXPECT_EQ(&second, moving.GetCanvas());
}

TEST_F(CanvasCollectionTest, AChangedRendererIsSyncedIntoItsInstructionAtTheNextBuild)
{
    Canvas& root = MakeCanvas("root");
    CanvasRenderer& element = MakeElement("element", RectOf(root));
    BuildFrame();
    UI::CanvasManager& manager = UI::GetCanvasManager();
    element.SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(1u, manager.GetDirtyRendererCount(&root));
    BuildFrame();
    EXPECT_EQ(0u, manager.GetDirtyRendererCount(&root));
    EXPECT_EQ(0.0f, root.GetCanvasData().instructions[0].color.g);
}

TEST_F(CanvasCollectionTest, ARendererDestroyedAfterForgettingItsCanvasLeavesNoQueuedChange)
{
    Canvas& root = MakeCanvas("root");
    CanvasRenderer& element = MakeElement("element", RectOf(root));
    BuildFrame();
    element.SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(1u, UI::GetCanvasManager().GetDirtyRendererCount(&root));
    // A hierarchy change makes the renderer forget its canvas while its change is still queued.
    element.OnCanvasHierarchyChanged();
    DestroyComponent(element);
    EXPECT_EQ(0u, UI::GetCanvasManager().GetDirtyRendererCount(&root));
    BuildFrame();
    EXPECT_TRUE(Instructions(root).empty());
}
