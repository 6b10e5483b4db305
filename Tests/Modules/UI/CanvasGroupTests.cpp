#include "Modules/UI/CanvasGroup.h"

#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Tests/Modules/UI/CanvasTestSupport.h"

using UI::Canvas;
using UI::CanvasGroup;
using UI::RectTransform;

namespace
{
int s_GroupChanges = 0;

// Counts "OnCanvasGroupChanged"; it claims the id of a table class no test here produces.
class GroupChangeListener : public Velto::Component
{
public:
    enum
    {
        kListenerClassID = TransformMessageRecorder::kRecorderClassID
    };
    GroupChangeListener(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kListenerClassID; }
};

void CountGroupChange(void*, int, MessageData&)
{
    ++s_GroupChanges;
}

class CanvasGroupTest : public CanvasTest
{
protected:
    void RegisterExtraHandlers() override
    {
        Velto::GameObject::RegisterMessageHandler(
            GroupChangeListener::kListenerClassID, kCanvasGroupChanged, &CountGroupChange, 0);
        s_GroupChanges = 0;
    }
};
} // namespace

TEST_F(CanvasGroupTest, GroupsBetweenACanvasAndItsParentMultiplyUnlessOneIgnoresParentGroups)
{
    struct Case
    {
        const char* name;
        float upper;
        bool upperEnabled;
        float lower;
        bool lowerIgnoresParents;
        float expected;
    };
    const Case cases[] = {
        { "both apply", 0.5f, true, 0.5f, false, 0.25f },
        { "upper disabled", 0.5f, false, 0.5f, false, 0.5f },
        { "lower cuts the chain", 0.5f, true, 0.8f, true, 0.8f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RectTransform& top = MakeNode("top");
        RectTransform& holder = MakeNode("holder", &top);
        RectTransform& node = MakeNode("canvas", &holder);
        AddGroup(holder, c.upper).SetEnabled(c.upperEnabled);
        AddGroup(node, c.lower).SetIgnoreParentGroups(c.lowerIgnoresParents);
        Canvas& canvas = Attach<Canvas>(node);
        canvas.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        EXPECT_FLOAT_EQ(c.expected, canvas.CalculateCanvasAlpha());
    }
}

TEST_F(CanvasGroupTest, ANestedCanvasTakesItsParentsAlphaUnlessAGroupBetweenIgnoresIt)
{
    Canvas& parent = MakeCanvas("parent");
    AddGroup(RectOf(parent), 0.5f);
    RectTransform& between = MakeNode("between", &RectOf(parent));
    Canvas& child = MakeCanvas("child", &between);
    EXPECT_FLOAT_EQ(0.5f, child.CalculateCanvasAlpha());
    CanvasGroup& group = AddGroup(between, 0.8f);
    EXPECT_FLOAT_EQ(0.4f, child.CalculateCanvasAlpha());
    group.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(0.8f, child.CalculateCanvasAlpha());
}

TEST_F(CanvasGroupTest, AlphaIsClampedAndOnlyChangesAreAnnounced)
{
    RectTransform& node = MakeNode("group");
    RectTransform& below = MakeNode("below", &node);
    Attach<GroupChangeListener>(below);
    CanvasGroup& group = AddGroup(node, 1.0f);
    s_GroupChanges = 0;

    group.SetAlpha(1.7f);
    EXPECT_EQ(1.0f, group.GetAlpha());
    EXPECT_EQ(1, s_GroupChanges);
    group.SetAlpha(1.0f);
    EXPECT_EQ(1, s_GroupChanges);
    group.SetAlpha(-2.0f);
    EXPECT_EQ(0.0f, group.GetAlpha());
    group.SetInteractable(false);
    group.SetInteractable(false);
    EXPECT_EQ(3, s_GroupChanges);

    node.GetGameObject().Deactivate(Velto::kNormalDeactivate);
    group.SetBlocksRaycasts(false);
    EXPECT_FALSE(group.GetBlocksRaycasts());
    EXPECT_EQ(3, s_GroupChanges);
}
