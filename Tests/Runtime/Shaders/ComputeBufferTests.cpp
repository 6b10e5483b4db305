#include "Runtime/Shaders/ComputeBuffer.h"
#include "Tests/Runtime/Shaders/ComputeTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

class ComputeBufferTest : public ComputeTest
{
};

// Requests are clipped to the buffer and rounded down to whole elements.
TEST_F(ComputeBufferTest, SetDataAndGetDataMoveWholeElementsInsideTheBuffer)
{
    struct Case
    {
        unsigned count, stride, size, expected;
    };
    const Case cases[] = {
        { 4, 4, 10, 8 }, { 4, 4, 100, 16 }, { 4, 4, 16, 16 }, { 4, 4, 3, 0 },
        { 4, 0, 100, 0 }, // stride 0: the device is still called, with no bytes
    };
    std::vector<uint8_t> data(100, 7);
    for (const Case& c : cases)
    {
        ComputeBuffer buffer(c.count, c.stride, 0);
        Device().uploadSizes.clear();
        buffer.SetData(data.data(), c.size);
        ASSERT_EQ(1u, Device().uploadSizes.size()) << c.size;
        EXPECT_EQ(c.expected, Device().uploadSizes[0]) << c.count << " x " << c.stride << ", " << c.size;
    }
    ComputeBuffer buffer(4, 4, 0);
    Device().uploadSizes.clear();
    buffer.SetData(nullptr, 16);
    buffer.SetData(data.data(), 0);
    EXPECT_TRUE(Device().uploadSizes.empty()) << "no data or no bytes: nothing reaches the device";

    buffer.SetData(data.data(), 16);
    std::vector<uint8_t> read(100, 0);
    buffer.GetData(read.data(), 10);
    EXPECT_EQ(std::vector<uint8_t>(8, 7), std::vector<uint8_t>(read.begin(), read.begin() + 8));
    EXPECT_EQ(0, read[8]) << "the read is rounded down like the write";
}

TEST_F(ComputeBufferTest, CopyCountCopiesOnlyFromBuffersThatKeepACounter)
{
    ComputeBuffer destination(4, 4, 0);
    ComputeBuffer plain(4, 4, 0);
    ComputeBuffer appended(4, 4, 2);
    ComputeBuffer counted(4, 4, 4);
    ComputeBuffer::CopyCount(&plain, &destination, 0);
    ComputeBuffer::CopyCount(nullptr, &destination, 0);
    ComputeBuffer::CopyCount(&appended, nullptr, 0);
    EXPECT_TRUE(Device().copiedCounts.empty());
    ComputeBuffer::CopyCount(&appended, &destination, 0);
    ComputeBuffer::CopyCount(&counted, &destination, 4);
    EXPECT_EQ((std::vector<ComputeBufferID> { appended.GetBufferHandle(), counted.GetBufferHandle() }),
        Device().copiedCounts);
    appended.UnloadFromGfxDevice();
    ComputeBuffer::CopyCount(&appended, &destination, 0);
    EXPECT_EQ(2u, Device().copiedCounts.size()) << "a buffer off the device has nothing to copy";
}

// Every buffer leaves the device and comes back with a new, higher id and its own sizes.
TEST_F(ComputeBufferTest, UnloadingAndReloadingAllGivesEveryBufferANewId)
{
    ComputeBuffer first(4, 4, 0);
    ComputeBuffer second(8, 16, 2);
    const ComputeBufferID firstID = first.GetBufferHandle();
    const ComputeBufferID secondID = second.GetBufferHandle();
    EXPECT_NE(0u, firstID);
    EXPECT_EQ(2u, Device().buffers.size());

    ComputeBuffer::UnloadAllFromGfxDevice();
    EXPECT_EQ(0u, first.GetBufferHandle());
    EXPECT_EQ(0u, second.GetBufferHandle());
    EXPECT_TRUE(Device().buffers.empty());
    Device().uploadSizes.clear();
    const uint8_t data[16] = {};
    first.SetData(data, 16);
    EXPECT_TRUE(Device().uploadSizes.empty()) << "a buffer off the device takes no data";

    ComputeBuffer::ReloadAllToGfxDevice();
    EXPECT_GT(first.GetBufferHandle(), secondID);
    EXPECT_GT(second.GetBufferHandle(), first.GetBufferHandle()) << "reloaded in creation order";
    ASSERT_EQ(1u, Device().buffers.count(second.GetBufferHandle()));
    EXPECT_EQ(8u, Device().buffers[second.GetBufferHandle()].count);
    EXPECT_EQ(16u, Device().buffers[second.GetBufferHandle()].stride);
    EXPECT_EQ(2u, Device().buffers[second.GetBufferHandle()].type);
}

TEST_F(ComputeBufferTest, ADestroyedBufferLeavesTheListAndTheDevice)
{
    ComputeBuffer kept(4, 4, 0);
    {
        ComputeBuffer gone(4, 4, 0);
    }
    EXPECT_EQ(1u, Device().buffers.size());
    ComputeBuffer::UnloadAllFromGfxDevice();
    ComputeBuffer::ReloadAllToGfxDevice();
    EXPECT_EQ(1u, Device().buffers.size()) << "only the live buffer comes back";
}
