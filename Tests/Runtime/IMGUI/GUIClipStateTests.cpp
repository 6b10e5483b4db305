#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/Player/InputEvent.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
const char* const kPushingMore
    = "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)";
const char* const kPoppingMore
    = "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)";

// A clip state begun for a mouse event at (300, 200) that moved by (4, 3).
class GUIClipStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Event.type = InputEvent::kMouseDrag;
        m_Event.mousePosition = Vector2f(300.0f, 200.0f);
        m_Event.delta = Vector2f(4.0f, 3.0f);
        m_Clip.BeginOnGUI(m_Event);
    }

    void Push(float x, float y, float width, float height)
    {
        m_Clip.Push(m_Event, Rectf(x, y, width, height), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    }

    InputEvent m_Event;
    GUIClipState m_Clip;
};
} // namespace

TEST_F(GUIClipStateTest, MousePositionFollowsTheInnermostRegion)
{
    EXPECT_FLOAT_EQ(300.0f, m_Event.mousePosition.x);
    EXPECT_FLOAT_EQ(200.0f, m_Event.mousePosition.y);
    EXPECT_FLOAT_EQ(4.0f, m_Event.delta.x);

    Push(100.0f, 50.0f, 400.0f, 400.0f);
    EXPECT_FLOAT_EQ(200.0f, m_Event.mousePosition.x);
    EXPECT_FLOAT_EQ(150.0f, m_Event.mousePosition.y);
    EXPECT_FLOAT_EQ(4.0f, m_Event.delta.x);
    EXPECT_FLOAT_EQ(3.0f, m_Event.delta.y);
    EXPECT_TRUE(m_Clip.GetEnabled());

    m_Clip.Pop(m_Event);
    EXPECT_FLOAT_EQ(300.0f, m_Event.mousePosition.x);
    EXPECT_FLOAT_EQ(200.0f, m_Event.mousePosition.y);
}

TEST_F(GUIClipStateTest, MouseOutsideTheRegionIsNotInside)
{
    Push(0.0f, 0.0f, 300.0f, 100.0f);
    // The right edge is outside.
    EXPECT_FALSE(m_Clip.GetEnabled());
    m_Clip.Pop(m_Event);
    Push(300.0f, 200.0f, 1.0f, 1.0f);
    EXPECT_TRUE(m_Clip.GetEnabled());
}

TEST_F(GUIClipStateTest, ARegionIsCutOnlyByItsParent)
{
    // The root reaches to -10000: nothing is cut.
    Push(-20.0f, 0.0f, 50.0f, 50.0f);
    EXPECT_FLOAT_EQ(-20.0f, m_Clip.GetTopMostPhysicalRect().x);
    EXPECT_FLOAT_EQ(50.0f, m_Clip.GetTopMostPhysicalRect().width);
    EXPECT_FLOAT_EQ(0.0f, m_Clip.GetVisibleRect().x);
    m_Clip.Pop(m_Event);

    Push(100.0f, 0.0f, 200.0f, 200.0f);
    Push(-20.0f, 0.0f, 50.0f, 50.0f);
    const Rectf physical = m_Clip.GetTopMostPhysicalRect();
    EXPECT_FLOAT_EQ(100.0f, physical.x);
    EXPECT_FLOAT_EQ(30.0f, physical.width);
    // The scroll offset went down by 20, so the visible part starts 20 into the region.
    EXPECT_FLOAT_EQ(20.0f, m_Clip.GetVisibleRect().x);
    EXPECT_FLOAT_EQ(20.0f, m_Clip.Clip(Vector2f(100.0f, 0.0f)).x);
}

TEST_F(GUIClipStateTest, ScrollWheelDeltaSurvivesEveryPush)
{
    InputEvent wheel;
    wheel.type = InputEvent::kScrollWheel;
    wheel.mousePosition = Vector2f(300.0f, 200.0f);
    wheel.delta = Vector2f(0.0f, -3.0f);
    GUIClipState clip;
    clip.BeginOnGUI(wheel);
    clip.Push(wheel, Rectf(100.0f, 50.0f, 400.0f, 400.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    clip.Push(wheel, Rectf(-30.0f, 10.0f, 40.0f, 40.0f), Vector2f(5.0f, 5.0f), Vector2f(0.0f, 0.0f), false);
    EXPECT_FLOAT_EQ(0.0f, wheel.delta.x);
    EXPECT_FLOAT_EQ(-3.0f, wheel.delta.y);
}

TEST_F(GUIClipStateTest, BalancedPushesEndQuietly)
{
    ConsoleCapture console;
    Push(10.0f, 10.0f, 10.0f, 10.0f);
    m_Clip.Pop(m_Event);
    m_Clip.EndOnGUI(m_Event);
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ(0, m_Clip.GetCount());
    EXPECT_FLOAT_EQ(300.0f, m_Event.mousePosition.x);
}

TEST_F(GUIClipStateTest, AMissingPopIsReportedAtTheEnd)
{
    ConsoleCapture console;
    Push(100.0f, 50.0f, 10.0f, 10.0f);
    m_Clip.EndOnGUI(m_Event);
    EXPECT_TRUE(console.Logged(kPushingMore));
    // The event is back in screen coordinates.
    EXPECT_FLOAT_EQ(300.0f, m_Event.mousePosition.x);
    EXPECT_FLOAT_EQ(4.0f, m_Event.delta.x);
}

TEST(GUIClipStateEnd, AnEmptiedStackReportsUnlessTheEventIsIgnoredOrUsed)
{
    struct Case
    {
        uint32_t type;
        const char* logged;
    };
    const Case cases[] = {
        { InputEvent::kMouseDown, kPoppingMore },
        { InputEvent::kRepaint, kPoppingMore },
        { InputEvent::kIgnore, kNothingLogged },
        { InputEvent::kUsed, kNothingLogged },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(InputEvent::GetTypeName(c.type));
        InputEvent event;
        event.mousePosition = Vector2f(300.0f, 200.0f);
        GUIClipState clip;
        clip.BeginOnGUI(event);
        clip.Push(event, Rectf(100.0f, 50.0f, 10.0f, 10.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        clip.EndThroughException(event);
        // Back in screen coordinates for whatever the event reaches next.
        EXPECT_FLOAT_EQ(300.0f, event.mousePosition.x);
        EXPECT_FLOAT_EQ(200.0f, event.mousePosition.y);
        EXPECT_EQ(0, clip.GetCount());
        event.type = c.type;
        ConsoleCapture console;
        clip.EndOnGUI(event);
        EXPECT_TRUE(console.Logged(c.logged));
    }
}

TEST_F(GUIClipStateTest, ANonInvertibleMatrixIsRefused)
{
    Matrix4x4f doubled;
    doubled.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    m_Clip.SetMatrix(m_Event, doubled);
    EXPECT_FLOAT_EQ(150.0f, m_Event.mousePosition.x);

    Matrix4x4f flat;
    flat.SetScale(Vector3f(1.0f, 1.0f, 0.0f));
    ConsoleCapture console;
    m_Clip.SetMatrix(m_Event, flat);
    EXPECT_TRUE(console.Logged("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. "
                               "Did you scale by 0 on Z-axis?"));
    EXPECT_FLOAT_EQ(2.0f, m_Clip.GetMatrix().Get(0, 0));
    EXPECT_FLOAT_EQ(150.0f, m_Event.mousePosition.x);
}

TEST(GUIClipStateEmpty, ConversionsAndQueriesGiveZero)
{
    GUIClipState clip;
    EXPECT_FLOAT_EQ(0.0f, clip.GetTopMostPhysicalRect().width);
    EXPECT_FLOAT_EQ(0.0f, clip.Clip(Vector2f(5.0f, 5.0f)).x);
    EXPECT_FLOAT_EQ(0.0f, clip.Unclip(Rectf(5.0f, 5.0f, 1.0f, 1.0f)).x);
    InputEvent event;
    ConsoleCapture console;
    clip.Push(event, Rectf(0.0f, 0.0f, 1.0f, 1.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    EXPECT_TRUE(console.Logged("GUIClip pushing empty stack not allowed."));
    EXPECT_EQ(0, clip.GetCount());
}
