#include "Runtime/GfxDevice/AsyncUploadManager.h"
#include "Runtime/GfxDevice/WrappingRingbuffer.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

TEST(WrappingRingbufferTest, BlocksWrapToTheStartAndAreReleasedInOrder)
{
    WrappingRingbuffer ring(100, kMemGfxDevice);
    EXPECT_EQ(128u, ring.GetCapacity());
    uint8_t* base = ring.GetMemory();
    EXPECT_EQ(base, ring.AcquireWritePtr(64));
    EXPECT_EQ(base + 64, ring.AcquireWritePtr(48));
    // 16 bytes left in the tail, none at the head while the reader is at 0.
    EXPECT_EQ(nullptr, ring.AcquireWritePtr(32));
    ring.ReleaseReadBytes(64);
    // The tail is too small and the head has room: the writer wraps.
    EXPECT_EQ(base, ring.AcquireWritePtr(32));
    EXPECT_EQ(1u, ring.GetWrapCount());
    // Behind the reader, one byte always stays free.
    EXPECT_EQ(nullptr, ring.AcquireWritePtr(32));
    EXPECT_EQ(base + 32, ring.AcquireWritePtr(28));
    ring.ReleaseReadBytes(48);
    // The reader reaches the end mark and follows the writer to the start.
    ring.ReleaseReadBytes(32);
    EXPECT_EQ(0u, ring.GetWrapCount());
    EXPECT_EQ(32u, ring.GetReadPosition());
    ring.ReleaseReadBytes(28);
    EXPECT_EQ(ring.GetWritePosition(), ring.GetReadPosition());
}

namespace
{
const TextureID kMainTexture = 50;
const TextureID kSecondTexture = 51;

class AsyncUploadTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        InitializeAsyncReadManager();
        m_SavedHooks = GetAsyncUploadTextureHooks();
        // The manager's own behaviour, whatever texture layer was set up before.
        GetAsyncUploadTextureHooks() = AsyncUploadTextureHooks();
        m_Manager.reset(new AsyncUploadManager());
    }
    void TearDown() override
    {
        m_Manager.reset();
        GetAsyncUploadTextureHooks() = m_SavedHooks;
        CleanupAsyncReadManager();
        TemporaryFolderTest::TearDown();
    }

    std::string WriteFile(const char* name, size_t size)
    {
        const std::string path = Path(name);
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        FILE* file = fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, file);
        if (file != nullptr)
        {
            fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }
        return path;
    }

    FileTextureUploadInstruction* Instruction(const std::string& path, uint32_t size, int dimension = 2)
    {
        FileTextureUploadInstruction* instruction = m_Manager->CreateInstruction();
        instruction->mainTexture = kMainTexture;
        instruction->imageSize = size;
        instruction->imageCount = 1;
        instruction->width = 16;
        instruction->height = 8;
        instruction->format = kTexFormatRGBA32;
        instruction->SetField(
            FileTextureUploadInstruction::kMipCountShift, FileTextureUploadInstruction::kMipCountMask, 1);
        instruction->SetField(FileTextureUploadInstruction::kDimensionShift,
            FileTextureUploadInstruction::kDimensionMask, static_cast<uint32_t>(dimension));
        instruction->path = path;
        instruction->textureName = "tex";
        return instruction;
    }

    // Steps until the fence completes, at most a few seconds.
    bool RunUntilComplete(AsyncFence fence, int timeSliceMs = 100, int bufferSizeMB = 1)
    {
        for (int i = 0; i < 2000; ++i)
        {
            m_Manager->AsyncResourceUpload(m_Device, timeSliceMs, bufferSizeMB);
            if (AsyncUploadManager::HasCompleted(fence))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    int CountExactCalls(const std::string& call) const
    {
        const std::vector<std::string>& calls = m_Device.GetCalls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    RecordingGfxDevice m_Device;
    std::unique_ptr<AsyncUploadManager> m_Manager;

private:
    AsyncUploadTextureHooks m_SavedHooks;
};
} // namespace

TEST_F(AsyncUploadTest, StreamedTextureIsUploadedAndTheIdleStepFreesTheRing)
{
    const std::string path = WriteFile("tex.bin", 512);
    const AsyncFence fence = m_Manager->UploadStreamingTexture(Instruction(path, 512));
    EXPECT_FALSE(AsyncUploadManager::HasCompleted(fence));
    ASSERT_TRUE(RunUntilComplete(fence));
    EXPECT_EQ(1, CountExactCalls("UploadTexture2D(50, 2, 512, 16, 8, 4, 1, 0, 0, 0)"));
    EXPECT_EQ(1, m_Device.CountCalls("SetTextureParams"));
    EXPECT_EQ(1, CountExactCalls("SetTextureName(50, tex)"));

    // Nothing is waiting any more: the step frees the ring and starts counting afresh.
    m_Manager->AsyncResourceUpload(m_Device, 100, 1);
    EXPECT_FALSE(m_Manager->HasRing());
    EXPECT_EQ(0, m_Manager->GetIssuedReads());
    EXPECT_EQ(0, m_Manager->GetFinishedInstructions());
    EXPECT_EQ(0, m_Manager->GetQueuedInstructions());
    EXPECT_EQ(0, m_Manager->GetCurrentRingSize());
    EXPECT_EQ(0, m_Manager->GetRequestedRingSize());
}

TEST_F(AsyncUploadTest, ATimeSliceOfZeroReadsButUploadsNothing)
{
    const std::string path = WriteFile("tex.bin", 256);
    const AsyncFence fence = m_Manager->UploadStreamingTexture(Instruction(path, 256));
    for (int i = 0; i < 50; ++i)
    {
        m_Manager->AsyncResourceUpload(m_Device, 0, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(1, m_Manager->GetIssuedReads());
    EXPECT_FALSE(AsyncUploadManager::HasCompleted(fence));
    EXPECT_EQ(0, m_Device.CountCalls("UploadTexture2D"));
    m_Manager->AsyncResourceUpload(m_Device, 1000, 1);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(fence));
    EXPECT_EQ(1, m_Device.CountCalls("UploadTexture2D"));
}

TEST_F(AsyncUploadTest, AFailedReadIsReportedAndCompletesTheFence)
{
    const std::string path = Path("missing.bin");
    ConsoleCapture console;
    const AsyncFence fence = m_Manager->UploadStreamingTexture(Instruction(path, 64));
    ASSERT_TRUE(RunUntilComplete(fence));
    EXPECT_TRUE(console.Contains("async texture load: failed to load tex from " + path + "\n")) << console.Get();
    EXPECT_EQ(0, m_Device.CountCalls("UploadTexture2D"));
}

TEST_F(AsyncUploadTest, FenceOfAnEarlierUseOfARecycledInstructionIsComplete)
{
    const std::string path = WriteFile("tex.bin", 64);
    FileTextureUploadInstruction* first = Instruction(path, 64);
    const AsyncFence earlier = m_Manager->UploadStreamingTexture(first);
    ASSERT_TRUE(RunUntilComplete(earlier));
    FileTextureUploadInstruction* again = m_Manager->CreateInstruction();
    ASSERT_EQ(first, again);
    EXPECT_NE(0u, again->generation);
    EXPECT_TRUE(again->path.empty());
    AsyncFence later = {};
    later.instruction = again;
    later.generation = again->generation;
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(earlier));
    EXPECT_FALSE(AsyncUploadManager::HasCompleted(later));
}

TEST_F(AsyncUploadTest, AnInstructionLargerThanTheBufferWaitsForTheRingToRegrow)
{
    const uint32_t large = 1536 * 1024;
    const std::string smallPath = WriteFile("small.bin", 128);
    const std::string largePath = WriteFile("large.bin", large);
    const AsyncFence small = m_Manager->UploadStreamingTexture(Instruction(smallPath, 128));
    const AsyncFence big = m_Manager->UploadStreamingTexture(Instruction(largePath, large));
    m_Manager->AsyncResourceUpload(m_Device, 100, 1);
    ASSERT_TRUE(m_Manager->HasRing());
    EXPECT_EQ(1u << 20, m_Manager->GetRing()->GetCapacity());
    EXPECT_EQ(1, m_Manager->GetIssuedReads());
    EXPECT_EQ(static_cast<int>(large + 4), m_Manager->GetRequestedRingSize());
    ASSERT_TRUE(RunUntilComplete(small));
    ASSERT_TRUE(RunUntilComplete(big));
    EXPECT_EQ(static_cast<int>(large + 4), m_Manager->GetLargestRingSize());
    EXPECT_EQ(2, m_Device.CountCalls("UploadTexture2D"));
    EXPECT_EQ(1, CountExactCalls("UploadTexture2D(50, 2, 1572864, 16, 8, 4, 1, 0, 0, 0)"));
}

TEST_F(AsyncUploadTest, UploadsFollowTheDimensionAndTheConversionFlags)
{
    static int s_Conversions;
    s_Conversions = 0;
    GetAsyncUploadTextureHooks().convert = [](FileTextureUploadInstruction&) { ++s_Conversions; };
    const std::string path = WriteFile("tex.bin", 256);
    struct Row
    {
        int dimension;
        bool convert;
        bool second;
        int usage;
        const char* expected[2];
    };
    const Row rows[] = {
        { 2, false, true, 0, { "UploadTexture2D(50, 2, 256, 16, 8", "UploadTexture2D(51, 2, 256, 16, 8" } },
        { 2, true, false, 6, { "UploadTexture2D(50, 2, 96, 4, 6", nullptr } },
        { 2, true, true, 0, { "UploadTexture2D(50, 2, 40, 2, 5", "UploadTexture2D(51, 2, 96, 4, 6" } },
        { 4, false, false, 0, { "UploadTextureCube(50, 256, 64, 16", nullptr } },
    };
    for (const Row& row : rows)
    {
        m_Device.ClearCalls();
        FileTextureUploadInstruction* instruction = Instruction(path, 256, row.dimension);
        instruction->secondTexture = kSecondTexture;
        instruction->cubeFaceSize = 64;
        instruction->SetField(FileTextureUploadInstruction::kUsageShift, FileTextureUploadInstruction::kUsageMask,
            static_cast<uint32_t>(row.usage));
        if (row.convert)
            instruction->packed |= FileTextureUploadInstruction::kNeedsConversionBit;
        if (row.second)
            instruction->packed |= FileTextureUploadInstruction::kUploadSecondTextureBit;
        instruction->targetA = { nullptr, 96, 4, 6, 1, kTexFormatRGBA32, 1 };
        instruction->targetB = { nullptr, 40, 2, 5, 1, kTexFormatRGBA32, 1 };
        ASSERT_TRUE(RunUntilComplete(m_Manager->UploadStreamingTexture(instruction)));
        const std::vector<std::string>& calls = m_Device.GetCalls();
        std::vector<std::string> uploads;
        for (const std::string& call : calls)
            if (call.compare(0, 6, "Upload") == 0)
                uploads.push_back(call);
        const size_t expectedCount = row.expected[1] != nullptr ? 2u : 1u;
        ASSERT_EQ(expectedCount, uploads.size()) << row.dimension << " " << row.convert;
        for (size_t i = 0; i < expectedCount; ++i)
            EXPECT_EQ(0u, uploads[i].find(row.expected[i])) << uploads[i];
    }
    EXPECT_EQ(2, s_Conversions);
}

TEST_F(AsyncUploadTest, AnUnknownDimensionFailsAndStillCompletes)
{
    const std::string path = WriteFile("tex.bin", 64);
    ConsoleCapture console;
    const AsyncFence fence = m_Manager->UploadStreamingTexture(Instruction(path, 64, 3));
    ASSERT_TRUE(RunUntilComplete(fence));
    EXPECT_TRUE(console.Contains("AsyncResourceUpload failed.")) << console.Get();
    EXPECT_EQ(0, m_Device.CountCalls("UploadTexture3D"));
}

TEST_F(AsyncUploadTest, WithoutTheReaderThreadInstructionsWaitUnread)
{
    const std::string path = WriteFile("tex.bin", 64);
    CleanupAsyncReadManager();
    const AsyncFence fence = m_Manager->UploadStreamingTexture(Instruction(path, 64));
    m_Manager->AsyncResourceUpload(m_Device, 100, 1);
    EXPECT_EQ(0, m_Manager->GetIssuedReads());
    InitializeAsyncReadManager();
    ASSERT_TRUE(RunUntilComplete(fence));
    EXPECT_EQ(1, m_Device.CountCalls("UploadTexture2D"));
}

TEST_F(AsyncUploadTest, OnlyTexturesHaveFences)
{
    const AsyncFence fence = AsyncUploadManager::GetAsyncFence(nullptr);
    EXPECT_EQ(nullptr, fence.instruction);
    EXPECT_EQ(0u, fence.generation);
}

TEST_F(AsyncUploadTest, ForcingAnEmptyFenceReturnsAtOnce)
{
    // The process-wide manager, which the device asks whether a fence is done.
    const bool installed = GetGfxDeviceHooks().asyncUploadFenceDone != nullptr;
    if (!installed)
        AsyncUploadManager::StaticInitialize();
    const AsyncFence none = AsyncUploadManager::GetAsyncFence(nullptr);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(none));
    m_Device.SyncAsyncResourceUpload(0, none, 1);
    EXPECT_TRUE(m_Device.GetCalls().empty());
    if (!installed)
        AsyncUploadManager::StaticDestroy();
}

// Loading steps the upload before the player has a device or quality settings.
TEST_F(AsyncUploadTest, TheLoadingStepWithoutADeviceDoesNothing)
{
    ASSERT_FALSE(IsGfxDevice());
    m_Manager->TimeSlicedUpdate();
    EXPECT_TRUE(m_Device.GetCalls().empty());
}
