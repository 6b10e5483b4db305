#include "Runtime/Player/GUIEventManager.h"

#include <gtest/gtest.h>

namespace
{
InputEvent MouseEvent(uint32_t type, int display, float x = 0.0f)
{
    InputEvent event(display);
    event.type = type;
    event.mousePosition.x = x;
    return event;
}

class GUIEventManagerTest : public ::testing::Test
{
protected:
    GUIEventManager m_Queue;
};
} // namespace

TEST_F(GUIEventManagerTest, RefusesIgnoredAndGUIOnlyEventsAndKeepsTheOthersInOrder)
{
    m_Queue.QueueEvent(InputEvent(0)); // straight from Init: type 11
    m_Queue.QueueEvent(MouseEvent(16, 0));
    EXPECT_EQ(0, m_Queue.GetEventCount());

    m_Queue.QueueEvent(MouseEvent(InputEvent::kMouseDown, 0, 1.0f));
    m_Queue.QueueEvent(MouseEvent(InputEvent::kMouseUp, 0, 2.0f));
    ASSERT_EQ(2, m_Queue.GetEventCount());
    EXPECT_EQ(1.0f, m_Queue.GetEventAtIndex(0).mousePosition.x);

    InputEvent out;
    ASSERT_TRUE(m_Queue.PopEvent(out));
    EXPECT_EQ(static_cast<uint32_t>(InputEvent::kMouseDown), out.type);
    ASSERT_TRUE(m_Queue.PopEvent(out));
    EXPECT_EQ(2.0f, out.mousePosition.x);
}

TEST_F(GUIEventManagerTest, PopOnAnEmptyQueueLeavesTheEventAlone)
{
    InputEvent out = MouseEvent(InputEvent::kMouseDrag, 3, 42.0f);
    EXPECT_FALSE(m_Queue.PopEvent(out));
    EXPECT_EQ(static_cast<uint32_t>(InputEvent::kMouseDrag), out.type);
    EXPECT_EQ(42.0f, out.mousePosition.x);
    EXPECT_EQ(3, out.displayIndex);
}

TEST_F(GUIEventManagerTest, LastEventForADisplayIsTheNewestOfThatDisplay)
{
    m_Queue.QueueEvent(MouseEvent(InputEvent::kMouseMove, 0, 1.0f));
    m_Queue.QueueEvent(MouseEvent(InputEvent::kMouseMove, 1, 2.0f));
    m_Queue.QueueEvent(MouseEvent(InputEvent::kMouseMove, 0, 3.0f));
    const InputEvent* last = m_Queue.GetLastEventForDisplay(1);
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(2.0f, last->mousePosition.x);
    EXPECT_EQ(nullptr, m_Queue.GetLastEventForDisplay(2));

    m_Queue.RemoveEventAtIndex(1);
    EXPECT_EQ(nullptr, m_Queue.GetLastEventForDisplay(1));
    EXPECT_EQ(3.0f, m_Queue.GetEventAtIndex(1).mousePosition.x);
    m_Queue.ClearEvents();
    EXPECT_EQ(0, m_Queue.GetEventCount());
}
