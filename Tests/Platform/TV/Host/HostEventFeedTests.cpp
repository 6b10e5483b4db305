#include "Platform/TV/Host/HostEventFeed.h"
#include "Platform/TV/Host/HostSDL.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

namespace
{
class HostEventFeedTest : public ::testing::Test
{
protected:
    void SetUp() override { HostSDLTest::Reset(); }
    void TearDown() override { HostSDLTest::Reset(); }

    // A pipe holding the bytes, its writing end closed: what a stand-in leaves when it is done.
    static int PipeWith(const std::vector<uint8_t>& bytes)
    {
        int ends[2];
        EXPECT_EQ(0, pipe(ends));
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), write(ends[1], bytes.data(), bytes.size()));
        close(ends[1]);
        return ends[0];
    }

    static void Append(std::vector<uint8_t>& bytes, uint8_t type, uint8_t tag)
    {
        HostSDL::Event event = {};
        event.bytes[0] = type;
        event.bytes[8] = tag;
        bytes.insert(bytes.end(), event.bytes, event.bytes + sizeof(event.bytes));
    }
};

TEST_F(HostEventFeedTest, WholeRecordsArePushedInOrderAndAShortTailIsDropped)
{
    std::vector<uint8_t> bytes;
    Append(bytes, HostSDL::kEventKeyDown, 77);
    Append(bytes, HostSDL::kEventKeyUp, 77);
    bytes.insert(bytes.end(), 5, 0xAB);
    const int descriptor = PipeWith(bytes);
    EXPECT_EQ(2, HostEventFeed::PushRecordsUntilEnd(descriptor));
    close(descriptor);

    HostSDL::Event event;
    ASSERT_EQ(1, HostSDL::PollEvent(&event));
    EXPECT_EQ(HostSDL::kEventKeyDown, event.Type());
    EXPECT_EQ(77, event.bytes[8]);
    ASSERT_EQ(1, HostSDL::PollEvent(&event));
    EXPECT_EQ(HostSDL::kEventKeyUp, event.Type());
    EXPECT_EQ(0, HostSDL::PollEvent(&event));
}

TEST_F(HostEventFeedTest, NoFeedStartsWithoutADescriptorInTheEnvironment)
{
    const char* before = getenv(HostEventFeed::kDescriptorVariable);
    ASSERT_EQ(before, nullptr);
    for (const char* value : { "", "x7", "-1" })
    {
        SCOPED_TRACE(value);
        setenv(HostEventFeed::kDescriptorVariable, value, 1);
        EXPECT_FALSE(HostEventFeed::StartFromEnvironment());
    }
    unsetenv(HostEventFeed::kDescriptorVariable);
    EXPECT_FALSE(HostEventFeed::StartFromEnvironment());
}
} // namespace
