#include "Runtime/Player/TouchPhaseEmulation.h"

#include <gtest/gtest.h>

namespace
{
const int64_t kMicroseconds = 1000000;
// 160 dpi: a tap radius of about 25 pixels.
const float kDpi = 160.0f;

class TouchPhaseEmulationTest : public ::testing::Test
{
protected:
    TouchPhaseEmulation m_Touches { kDpi, false };

    // Events of one frame, then the frame's touches as a reader sees them.
    void Event(int pointer, float x, float y, int phase, int64_t microseconds)
    {
        m_Touches.AddTouchEvent(pointer, x, y, phase, microseconds, kMicroseconds);
    }
    void BeginRead() { m_Touches.PreprocessTouches(); }
    void EndRead() { m_Touches.PostprocessTouches(); }
    Touch Only()
    {
        Touch touch {};
        EXPECT_EQ(1, m_Touches.GetTouchCount());
        EXPECT_TRUE(m_Touches.GetTouch(0, touch));
        return touch;
    }
};
} // namespace

TEST_F(TouchPhaseEmulationTest, ATapWithinOneFrameShowsItsBeginThenItsEnd)
{
    Event(0, 50, 60, Touch::kBegan, 1000);
    Event(0, 50, 60, Touch::kEnded, 2000);
    BeginRead();
    EXPECT_EQ(Touch::kBegan, Only().phase);
    EXPECT_EQ(1, m_Touches.GetActiveTouchCount());
    EndRead();
    BeginRead();
    const Touch ended = Only();
    EXPECT_EQ(Touch::kEnded, ended.phase);
    EXPECT_EQ(0, ended.fingerId);
    EXPECT_EQ(1, ended.tapCount);
    EXPECT_EQ(0, m_Touches.GetActiveTouchCount());
    EndRead();
    EXPECT_EQ(0, m_Touches.GetTouchCount());
}

TEST_F(TouchPhaseEmulationTest, ASecondTapCountsOnlyInsideTheTapWindow)
{
    struct Case
    {
        const char* what;
        int64_t gap; // microseconds from the first tap's end to the second's begin
        float dx; // pixels between the taps
        int tapCount;
    };
    const Case cases[] = {
        { "100 ms later, same place", 100000, 0.0f, 2 },
        { "100 ms later, 10 px away", 100000, 10.0f, 2 },
        { "200 ms later", 200000, 0.0f, 1 },
        { "100 ms later, 200 px away", 100000, 200.0f, 1 },
    };
    for (const Case& c : cases)
    {
        TouchPhaseEmulation touches(kDpi, false);
        const int64_t end = 10 * kMicroseconds;
        touches.AddTouchEvent(0, 100, 100, Touch::kBegan, end - 50000, kMicroseconds);
        touches.AddTouchEvent(0, 100, 100, Touch::kEnded, end, kMicroseconds);
        for (int frame = 0; frame < 2; ++frame)
        {
            touches.PreprocessTouches();
            touches.PostprocessTouches();
        }
        touches.AddTouchEvent(0, 100 + c.dx, 100, Touch::kBegan, end + c.gap, kMicroseconds);
        touches.PreprocessTouches();
        Touch touch {};
        ASSERT_TRUE(touches.GetTouch(0, touch)) << c.what;
        EXPECT_EQ(Touch::kBegan, touch.phase) << c.what;
        EXPECT_EQ(c.tapCount, touch.tapCount) << c.what;
        EXPECT_EQ(0, touch.fingerId) << c.what;
    }
}

TEST_F(TouchPhaseEmulationTest, ASmallMoveKeepsAStationaryTouchButUpdatesItsPosition)
{
    Event(0, 100, 100, Touch::kBegan, 1000);
    BeginRead();
    EndRead();
    EXPECT_EQ(Touch::kStationary, Only().phase);
    Event(0, 100.3f, 100, Touch::kMoved, 21000);
    BeginRead();
    Touch touch = Only();
    EXPECT_EQ(Touch::kStationary, touch.phase);
    EXPECT_FLOAT_EQ(100.3f, touch.position.x);
    EXPECT_NEAR(0.3f, touch.deltaPosition.x, 1e-4f);
    EXPECT_FLOAT_EQ(0.02f, touch.deltaTime);
    EndRead();
    Event(0, 110, 100, Touch::kMoved, 41000);
    BeginRead();
    touch = Only();
    EXPECT_EQ(Touch::kMoved, touch.phase);
    EXPECT_EQ(Vector2f(100.0f, 100.0f).x, touch.rawPosition.x);
    EndRead();
    EXPECT_EQ(0.0f, Only().deltaPosition.x); // the delta lasts one frame
}

TEST_F(TouchPhaseEmulationTest, ACancelEndsEveryActiveTouchAtTheNextFrame)
{
    Event(0, 10, 10, Touch::kBegan, 1000);
    Event(1, 200, 200, Touch::kBegan, 1000);
    Event(2, 400, 400, Touch::kBegan, 1000);
    BeginRead();
    EndRead();
    EXPECT_EQ(3, m_Touches.GetActiveTouchCount());
    Event(1, 200, 200, Touch::kCanceled, 20000);
    BeginRead();
    ASSERT_EQ(3, m_Touches.GetTouchCount());
    Touch touch {};
    ASSERT_TRUE(m_Touches.GetTouch(1, touch));
    EXPECT_EQ(Touch::kCanceled, touch.phase);
    ASSERT_TRUE(m_Touches.GetTouch(0, touch));
    EXPECT_EQ(Touch::kStationary, touch.phase);
    EndRead();
    BeginRead();
    ASSERT_EQ(2, m_Touches.GetTouchCount()); // the cancelled one was shown last frame
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(m_Touches.GetTouch(i, touch));
        EXPECT_EQ(Touch::kCanceled, touch.phase) << "touch " << i;
    }
    EXPECT_EQ(0, m_Touches.GetActiveTouchCount());
}

TEST_F(TouchPhaseEmulationTest, FingerIdsAreTheLowestFreeAndMoveDownWhenOneIsFreed)
{
    Event(0, 10, 10, Touch::kBegan, 1000);
    Event(1, 300, 10, Touch::kBegan, 1000);
    BeginRead();
    EndRead();
    Event(0, 10, 10, Touch::kEnded, 20000);
    BeginRead();
    EndRead();
    // The first finger's slot frees 150 ms after its end; a new touch then takes id 0.
    Event(2, 600, 10, Touch::kBegan, 400000);
    BeginRead();
    Touch touch {};
    int newFinger = -1;
    for (int i = 0; m_Touches.GetTouch(i, touch); ++i)
        if (touch.position.x == 600.0f)
            newFinger = touch.fingerId;
    EXPECT_EQ(0, newFinger);
}

TEST_F(TouchPhaseEmulationTest, SingleTouchDevicesDropOtherPointersAndKeepMultiTouchOff)
{
    TouchPhaseEmulation single(kDpi, true);
    single.SetMultiTouchEnabled(true);
    EXPECT_FALSE(single.IsMultiTouchEnabled());
    single.AddTouchEvent(1, 10, 10, Touch::kBegan, 1, 1000);
    single.AddTouchEvent(0, 10, 10, Touch::kBegan, 1, 1000);
    EXPECT_EQ(1, single.GetTouchCount());
    EXPECT_FALSE(single.IsTouchPressureSupported());
    EXPECT_TRUE(TouchPhaseEmulation(kDpi, false, true).IsTouchPressureSupported());
}

TEST_F(TouchPhaseEmulationTest, TimesInOtherUnitsBecomeMicroseconds)
{
    struct Case
    {
        int64_t time, unit, microseconds;
    };
    const Case cases[] = { { 5, 1000, 5000 }, { 7000000000, 1000000000, 7000000 }, { 42, 1000000, 42 } };
    for (const Case& c : cases)
    {
        TouchPhaseEmulation touches(kDpi, false);
        touches.AddTouchEvent(0, 1, 1, Touch::kBegan, c.time, c.unit);
        Touch touch {};
        ASSERT_TRUE(touches.GetTouch(0, touch));
        EXPECT_EQ(c.microseconds, touch.timestamp) << c.time << " / " << c.unit;
    }
}

TEST_F(TouchPhaseEmulationTest, MoreThanThirtyTwoTouchesDropTheNewOne)
{
    for (int i = 0; i < 33; ++i)
        Event(i, static_cast<float>(10 * i), 5, Touch::kBegan, 1000);
    EXPECT_EQ(32, m_Touches.GetTouchCount());
    EXPECT_EQ(32, m_Touches.GetActiveTouchCount());
}
