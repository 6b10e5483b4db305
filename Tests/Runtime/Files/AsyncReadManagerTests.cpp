#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/OpenFileCache.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"

#include <thread>

namespace
{
class AsyncReadManagerTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        InitializeAsyncReadManager();
    }
    void TearDown() override
    {
        CleanupAsyncReadManager();
        TemporaryFolderTest::TearDown();
    }

    AsyncReadCommand::Status ReadAndWait(const std::string& path, uint64_t offset, uint64_t size, void* buffer)
    {
        AsyncReadCommand command;
        command.fileName = path;
        command.offset = offset;
        command.size = size;
        command.buffer = buffer;
        EXPECT_EQ(command.GetStatus(), AsyncReadCommand::kIdle);
        AsyncReadRequest(&command);
        AsyncReadWaitDone(&command);
        AsyncReadWaitDone(&command); // already done: returns at once
        return command.GetStatus();
    }
};

TEST_F(AsyncReadManagerTest, ReadsSucceedOnlyWhenEveryByteArrives)
{
    WriteText(Path("thousand"), std::string(1000, 't'));
    std::vector<char> buffer(4096);
    EXPECT_EQ(ReadAndWait(Path("thousand"), 0, 1000, buffer.data()), AsyncReadCommand::kDone);
    EXPECT_EQ(buffer[999], 't');
    EXPECT_EQ(ReadAndWait(Path("thousand"), 0, 4096, buffer.data()), AsyncReadCommand::kFailed);
    EXPECT_EQ(ReadAndWait(Path("thousand"), 1000, 1, buffer.data()), AsyncReadCommand::kFailed);
}

TEST_F(AsyncReadManagerTest, MissingFileIsLoggedAndFails)
{
    char buffer[4];
    ConsoleCapture console;
    EXPECT_EQ(ReadAndWait(Path("missing"), 0, 4, buffer), AsyncReadCommand::kFailed);
    EXPECT_NE(console.Take().find("Could not open file " + Path("missing") + " for read"), std::string::npos);
}

TEST_F(AsyncReadManagerTest, ForceClosingFilesCompletes)
{
    AsyncReadForceCloseFile(Path("never-opened"));
    AsyncReadForceCloseAllFiles();
    WriteText(Path("f"), "abc");
    char buffer[3];
    EXPECT_EQ(ReadAndWait(Path("f"), 0, 3, buffer), AsyncReadCommand::kDone);
    AsyncReadForceCloseFile(Path("f"));
    EXPECT_EQ(unlink(Path("f").c_str()), 0);
}

TEST_F(AsyncReadManagerTest, ManyQueuedCommandsAllFinish)
{
    WriteText(Path("f"), std::string(256, 'q'));
    std::vector<AsyncReadCommand> commands(64);
    std::vector<char> buffers(64 * 4);
    for (size_t i = 0; i < commands.size(); ++i)
    {
        commands[i].fileName = Path("f");
        commands[i].offset = i;
        commands[i].size = 4;
        commands[i].buffer = &buffers[i * 4];
        AsyncReadRequest(&commands[i]);
    }
    for (AsyncReadCommand& command : commands)
    {
        AsyncReadWaitDone(&command);
        EXPECT_EQ(command.GetStatus(), AsyncReadCommand::kDone);
    }
}

// The file cacher polls a command's status without the manager's lock: once it reads the status
// as done, every byte of the block must be there.
TEST_F(AsyncReadManagerTest, APolledCommandShowsItsBytesOnceItIsDone)
{
    constexpr size_t kBlockSize = 4096;
    constexpr int kBlocks = 32;
    std::string content(kBlockSize * kBlocks, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = char(i / kBlockSize + 1);
    WriteText(Path("blocks"), content);

    int wrong = 0;
    for (int round = 0; round < 8; ++round)
    {
        for (int block = 0; block < kBlocks; ++block)
        {
            std::vector<char> buffer(kBlockSize, 0);
            AsyncReadCommand command;
            command.fileName = Path("blocks");
            command.offset = uint64_t(block) * kBlockSize;
            command.size = kBlockSize;
            command.buffer = buffer.data();
            AsyncReadRequest(&command);
            while (command.GetStatus() == AsyncReadCommand::kQueued)
                std::this_thread::yield();
            EXPECT_EQ(AsyncReadCommand::kDone, command.GetStatus());
            for (char byte : buffer)
                wrong += byte != char(block + 1) ? 1 : 0;
        }
    }
    EXPECT_EQ(0, wrong);
}

TEST_F(AsyncReadManagerTest, OpenFileCacheClosesTheLeastRecentlyUsedFile)
{
    OpenFileCache cache;
    for (int i = 0; i < 6; ++i)
        WriteText(Path("f" + std::to_string(i)), "x");
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(cache.OpenCached(Path("f" + std::to_string(i))), nullptr);
    ASSERT_NE(cache.OpenCached(Path("f0")), nullptr); // f1 is now the least recently used
    ASSERT_NE(cache.OpenCached(Path("f5")), nullptr);
    EXPECT_FALSE(cache.IsOpen(Path("f1")));
    for (int i : { 0, 2, 3, 4, 5 })
        EXPECT_TRUE(cache.IsOpen(Path("f" + std::to_string(i)))) << i;

    ConsoleCapture console;
    EXPECT_EQ(cache.OpenCached(Path("missing")), nullptr);
    EXPECT_FALSE(cache.IsOpen(Path("missing")));
}
} // namespace
