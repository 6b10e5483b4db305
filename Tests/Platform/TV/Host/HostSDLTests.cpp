#include "Platform/TV/Host/HostSDL.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
HostSDL::Event MakeEvent(uint8_t type, uint8_t tag)
{
    HostSDL::Event event = {};
    event.bytes[0] = type;
    event.bytes[4] = tag;
    return event;
}

// Records what the video mode asks of the GL side.
class RecordingBackend : public HostSDL::GLESBackend
{
public:
    bool CreateSurface(int width, int height, const int (&attributes)[HostSDL::kGLESAttributeCount]) override
    {
        ++creates;
        lastWidth = width;
        lastHeight = height;
        lastDepth = attributes[6];
        return !failCreate;
    }
    void DestroySurface() override { ++destroys; }
    void SwapBuffers() override { ++swaps; }

    bool failCreate = false;
    int creates = 0, destroys = 0, swaps = 0;
    int lastWidth = 0, lastHeight = 0, lastDepth = 0;
};

class HostSDLTests : public ::testing::Test
{
protected:
    void SetUp() override { HostSDLTest::Reset(); }
    void TearDown() override
    {
        HostSDL::SetGLESBackend(nullptr);
        HostSDLTest::Reset();
    }
};

TEST_F(HostSDLTests, InitRecordsItsFlagsAndFailsWhenScripted)
{
    EXPECT_EQ(0, HostSDL::Init(HostSDL::kInitVideo | HostSDL::kInitAudio));
    EXPECT_EQ(0x30u, HostSDLTest::GetInitFlags());
    HostSDL::Quit();
    EXPECT_EQ(1, HostSDLTest::GetQuitCount());
    EXPECT_EQ(0u, HostSDLTest::GetInitFlags());

    HostSDLTest::SetInitFails(true);
    EXPECT_NE(0, HostSDL::Init(0x30));
}

TEST_F(HostSDLTests, VideoModeReportsItsSizeAndFailsWithoutASurface)
{
    HostSDL::Surface* surface = HostSDL::SetVideoMode(1280, 720, 32, 8);
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(1280, HostSDL::GetVideoInfo()->currentWidth);
    EXPECT_EQ(720, HostSDL::GetVideoInfo()->currentHeight);

    HostSDLTest::SetReportedVideoSize(1920, 1080);
    surface = HostSDL::SetVideoMode(1280, 720, 16, 8);
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(1920, HostSDL::GetVideoInfo()->currentWidth);
    EXPECT_EQ(16, surface->bitsPerPixel);

    HostSDLTest::SetVideoModeFails(true);
    EXPECT_EQ(nullptr, HostSDL::SetVideoMode(640, 480, 32, 8));
    const HostSDL::Surface asked = HostSDLTest::GetLastVideoModeRequest();
    EXPECT_EQ(640, asked.width);
    EXPECT_EQ(480, asked.height);
    EXPECT_EQ(8u, asked.flags);
}

TEST_F(HostSDLTests, TheGLESBackendGetsTheModeItsAttributesAndTheSwaps)
{
    RecordingBackend backend;
    HostSDL::SetGLESBackend(&backend);
    EXPECT_EQ(0, HostSDL::GLES_SetAttribute(6, 24));
    EXPECT_EQ(-1, HostSDL::GLES_SetAttribute(HostSDL::kGLESAttributeCount, 1));
    EXPECT_EQ(24, HostSDL::GLES_GetAttribute(6));

    HostSDL::Surface* surface = HostSDL::SetVideoMode(1280, 720, 32, 8);
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(1, backend.creates);
    EXPECT_EQ(1280, backend.lastWidth);
    EXPECT_EQ(24, backend.lastDepth);
    HostSDL::GLES_SwapBuffers();
    EXPECT_EQ(1, backend.swaps);
    HostSDL::FreeSurface(surface);
    HostSDL::FreeSurface(surface);
    EXPECT_EQ(1, backend.destroys);
    HostSDL::GLES_SwapBuffers();
    EXPECT_EQ(1, backend.swaps) << "no surface, nothing to present";
    EXPECT_EQ(2, HostSDLTest::GetSwapCount());

    // A GL side that cannot make its surface fails the mode.
    backend.failCreate = true;
    EXPECT_EQ(nullptr, HostSDL::SetVideoMode(1280, 720, 32, 8));
}

TEST_F(HostSDLTests, EventsComeOutInOrderAndIgnoredTypesAreNotQueued)
{
    ASSERT_EQ(0, HostSDL::PushEvent(MakeEvent(HostSDL::kEventKeyDown, 1)));
    ASSERT_EQ(0, HostSDL::PushEvent(MakeEvent(HostSDL::kEventMouseMotion, 2)));
    EXPECT_EQ(HostSDL::kEventStateEnable, HostSDL::EventState(HostSDL::kEventMouseMotion, HostSDL::kEventStateIgnore));
    EXPECT_EQ(HostSDL::kEventStateIgnore, HostSDL::EventState(HostSDL::kEventMouseMotion, HostSDL::kEventStateQuery));
    EXPECT_EQ(-1, HostSDL::PushEvent(MakeEvent(HostSDL::kEventMouseMotion, 3)));
    ASSERT_EQ(0, HostSDL::PushEvent(MakeEvent(HostSDL::kEventCursorRecentre, 4)));

    std::vector<int> tags;
    HostSDL::Event event;
    while (HostSDL::PollEvent(&event) == 1)
        tags.push_back(event.bytes[4]);
    EXPECT_EQ((std::vector<int> { 1, 2, 4 }), tags);
    EXPECT_EQ(0, HostSDL::PollEvent(&event));
}

TEST_F(HostSDLTests, AFullQueueRefusesAndEventsFromOtherThreadsAreAllKept)
{
    const int kThreads = 4;
    const int kEach = 40;
    std::vector<std::thread> pushers;
    std::atomic<int> refused { 0 };
    for (int thread = 0; thread < kThreads; ++thread)
        pushers.emplace_back(
            [&refused]
            {
                for (int i = 0; i < kEach; ++i)
                    if (HostSDL::PushEvent(MakeEvent(HostSDL::kEventSensor, 0)) != 0)
                        refused.fetch_add(1);
            });
    for (std::thread& pusher : pushers)
        pusher.join();
    EXPECT_EQ(128, HostSDLTest::GetPendingEventCount());
    EXPECT_EQ(kThreads * kEach - 128, refused.load());
    int taken = 0;
    while (HostSDL::PollEvent(nullptr) == 1)
        ++taken;
    EXPECT_EQ(128, taken);
}
} // namespace
