#include "Modules/CloudWebServices/CloudEventInfo.h"
#include "Modules/CloudWebServices/CloudServiceClock.h"
#include "Modules/CloudWebServices/SessionContainer.h"
#include "Modules/VeltoAnalytics/JsonObjects.h"
#include "Runtime/Files/FileHelpers.h"
#include "Tests/Helpers/TemporaryFolderTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VeltoEngine::CloudWebService;

namespace
{
uint64_t s_FakeWallClock = 0;
uint64_t FakeWallClock()
{
    return s_FakeWallClock;
}

// A container in the test's archive folder on a fixed wall clock; both go with the test.
class SessionContainerTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        s_FakeWallClock = 1700000000;
        SetCloudServiceClocks(&FakeWallClock, nullptr);
        m_Container.SetArchivePath(Folder());
    }
    void TearDown() override { SetCloudServiceClocks(nullptr, nullptr); }

    void Add(SessionContainer& container, const std::string& data, CloudEventFlags flags = 0)
    {
        CloudEventInfo* event = CloudEventInfo::Create(data, std::string(), flags);
        container.AddEvent(*event);
        event->Release();
    }
    std::string EventsFile(const SessionContainer& container) const
    {
        return ReadText(Path(container.GetFolderName() + "/e"));
    }
    // The (flags, data) pairs a fresh container reads back from the folder.
    std::vector<std::pair<unsigned, std::string>> ReadBack(const std::string& folderName, size_t bufferSize = 2048)
    {
        SessionContainer restored;
        restored.SetArchivePath(Folder());
        std::vector<char> buffer(bufferSize);
        EXPECT_TRUE(restored.Restore(folderName, buffer.data(), buffer.size()));
        std::vector<std::pair<unsigned, std::string>> events;
        for (size_t index = 0; index < restored.GetEventCount(); ++index)
        {
            const CloudEventInfo& event = restored.GetEventQueue().GetEvent(index);
            events.emplace_back(event.GetFlags(), event.GetData());
        }
        return events;
    }

    SessionContainer m_Container;
};
} // namespace

TEST_F(SessionContainerTest, EventsAreWrittenOneLineEachWithTheirFlagsAndReadBack)
{
    m_Container.GetSessionHeader().SetText(R"({"s":1})");
    Add(m_Container, R"({"a":0})", 0);
    Add(m_Container, R"({"b":1})", 1);
    Add(m_Container, R"({"c":2})", 2);
    ASSERT_TRUE(m_Container.Archive());
    EXPECT_FALSE(m_Container.IsDirty());
    EXPECT_EQ("{\"a\":0}\n(1){\"b\":1}\n(2){\"c\":2}\n", EventsFile(m_Container));
    EXPECT_EQ(R"({"s":1})", ReadText(Path(m_Container.GetFolderName() + "/s")));
    EXPECT_FALSE(Exists(Path(m_Container.GetFolderName() + "/g")));
    // A buffer far smaller than the file still reads every line.
    const std::vector<std::pair<unsigned, std::string>> expected
        = { { 0, R"({"a":0})" }, { 1, R"({"b":1})" }, { 2, R"({"c":2})" } };
    for (size_t bufferSize : { 2048, 3, 1 })
        EXPECT_EQ(expected, ReadBack(m_Container.GetFolderName(), bufferSize)) << bufferSize;

    // A second write after a purge holds only what is left.
    m_Container.PurgeEvents(2);
    ASSERT_TRUE(m_Container.Archive());
    EXPECT_EQ("(2){\"c\":2}\n", EventsFile(m_Container));
}

TEST_F(SessionContainerTest, LinesReadBackByTheirPrefixAndAnUnfinishedLastLineIsDropped)
{
    const std::string folder = "1.00000000";
    ASSERT_TRUE(CreateDirectory(Path(folder)));
    WriteText(Path(folder + "/e"), "plain\n(ab)x\n(3)\n\n(7)tail(9)\n(12x)y\nlast");
    WriteText(Path(folder + "/s"), "{}");
    const std::vector<std::pair<unsigned, std::string>> expected
        = { { 0, "plain" }, { 0, "(ab)x" }, { 3, "" }, { 7, "tail(9)" }, { 12, "y" } };
    EXPECT_EQ(expected, ReadBack(folder));

    SessionContainer restored;
    restored.SetArchivePath(Folder());
    char buffer[2048];
    ASSERT_TRUE(restored.Restore(folder, buffer, sizeof(buffer)));
    std::string block;
    size_t flagged = 0;
    // The empty event puts nothing in the array, so neither count has it.
    EXPECT_EQ(4u, restored.GetJsonDataBlock(10, "header", "events", block, flagged));
    EXPECT_EQ(R"({"header":{},"events":[plain,(ab)x,tail(9),y]})", block);
    EXPECT_EQ(1u, flagged);
}

TEST_F(SessionContainerTest, LineFeedsAndLeadingBracketsInDataSurviveARestart)
{
    Add(m_Container, "{\n  \"pretty\": true\n}");
    Add(m_Container, "(5)unchanged");
    Add(m_Container, "(5)flagged", 1);
    ASSERT_TRUE(m_Container.Archive());
    const std::vector<std::pair<unsigned, std::string>> expected
        = { { 0, "{   \"pretty\": true }" }, { 0, "(5)unchanged" }, { 1, "(5)flagged" } };
    EXPECT_EQ(expected, ReadBack(m_Container.GetFolderName()));
    VeltoEngine::Analytics::JsonDocument document;
    EXPECT_TRUE(document.Parse(expected[0].second));
}

TEST_F(SessionContainerTest, FolderNamesSeparateContainersOfOneSecondAndTheirSessions)
{
    SessionContainer second;
    second.SetArchivePath(Folder());
    m_Container.GetSessionHeader().SetText("session");
    second.GetSessionHeader().SetText("session");
    Add(m_Container, "{}");
    Add(second, "{}");
    const uint64_t first = m_Container.GetFirstEventId();
    const uint64_t next = second.GetFirstEventId();
    EXPECT_EQ(first / 100000, next / 100000);
    EXPECT_EQ(1700000000u, first / 100000);
    EXPECT_NE(first % 100000, next % 100000);
    const std::string name = m_Container.MakeFolderName();
    EXPECT_EQ(std::to_string(first) + ".", name.substr(0, name.find('.') + 1));
    EXPECT_EQ(8u, name.size() - name.find('.') - 1);
    second.GetSessionHeader().SetText("another session");
    EXPECT_NE(name.substr(name.find('.')), second.MakeFolderName().substr(name.find('.')));
}

TEST_F(SessionContainerTest, DataBlocksHoldTheHeaderAndTheFirstEventsInOrder)
{
    struct Event
    {
        const char* data;
        CloudEventFlags flags;
    };
    struct Case
    {
        const char* header;
        std::vector<Event> events;
        size_t maxEvents;
        size_t count;
        size_t flagged;
        const char* block;
    };
    const Event first = { R"({"n":0})", 0 };
    const Event flaggedSecond = { R"({"n":1})", 1 };
    const Event third = { R"({"n":2})", 0 };
    const Event emptyFlagged = { "", 1 };
    const Event empty = { "", 0 };
    const Case cases[] = {
        { R"({"h":1})", { first, flaggedSecond, third }, 2, 2, 1, R"({"header":{"h":1},"events":[{"n":0},{"n":1}]})" },
        { "", { first }, 5, 1, 0, R"({"events":[{"n":0}]})" },
        { "", {}, 5, 0, 0, R"({"events":[]})" },
        { R"({"h":1})", { first, flaggedSecond }, 0, 0, 0, "untouched" },
        // Events without data are taken but not put in: the counts are of the array's events.
        { "", { emptyFlagged, first, empty, flaggedSecond }, 3, 1, 0, R"({"events":[{"n":0}]})" },
        { "", { empty, flaggedSecond, emptyFlagged, third }, 10, 2, 1, R"({"events":[{"n":1},{"n":2}]})" },
        { "", { empty, emptyFlagged }, 10, 0, 0, R"({"events":[]})" },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.block);
        SessionContainer container;
        container.GetSessionHeader().SetText(row.header);
        for (const Event& event : row.events)
            Add(container, event.data, event.flags);
        std::string block = "untouched";
        size_t flagged = 7;
        EXPECT_EQ(row.count, container.GetJsonDataBlock(row.maxEvents, "header", "events", block, flagged));
        EXPECT_EQ(row.block, block);
        EXPECT_EQ(row.flagged, flagged);
    }
}

TEST_F(SessionContainerTest, TheDeleteFailedBlockStaysValidJsonWhateverThePath)
{
    SessionContainer container;
    container.SetArchivePath("/data/\"quoted\"\\path");
    container.GetSessionHeader().SetText(R"({"h":1})");
    std::string block;
    EXPECT_EQ(1u, container.GetDeleteErrorJsonDataBlock("header", "events", block));
    VeltoEngine::Analytics::JsonDocument document;
    ASSERT_TRUE(document.Parse(block)) << block;
    EXPECT_NE(std::string::npos, block.find(R"("path":"/data/\"quoted\"\\path")")) << block;
    EXPECT_NE(std::string::npos,
        block.find(R"("files":[{"name":"e","result":0,"locked":0},{"name":"s","result":0,"locked":0}])"))
        << block;
    EXPECT_EQ(0u, block.find(R"({"header":{"h":1},"events":[{"type":"error","name":"delete_failed",)")) << block;
}

TEST_F(SessionContainerTest, DeletingRemovesTheFolderAndTheMarkerShowsADispatchedFolder)
{
    Add(m_Container, "{}");
    ASSERT_TRUE(m_Container.Archive());
    const std::string name = m_Container.GetFolderName();
    EXPECT_FALSE(m_Container.IsDispatched(name));
    ASSERT_TRUE(m_Container.MarkAsDispatched(name));
    EXPECT_TRUE(m_Container.IsDispatched(name));
    EXPECT_TRUE(m_Container.DeleteArchive(name));
    EXPECT_FALSE(Exists(Path(name)));
    // A folder that is already gone counts as deleted.
    EXPECT_TRUE(m_Container.DeleteArchive(name));
}

TEST_F(SessionContainerTest, ReadingFailsWithoutABufferOrEvents)
{
    char buffer[16];
    SessionContainer container;
    container.SetArchivePath(Folder());
    EXPECT_FALSE(container.Restore("missing", buffer, sizeof(buffer)));
    ASSERT_TRUE(CreateDirectory(Path("empty")));
    WriteText(Path("empty/e"), "");
    EXPECT_FALSE(container.Restore("empty", buffer, sizeof(buffer)));
    WriteText(Path("empty/e"), "x\n");
    EXPECT_FALSE(container.Restore("empty", nullptr, 0));
    EXPECT_TRUE(container.Restore("empty", buffer, sizeof(buffer)));
    EXPECT_EQ(1u, container.GetEventCount());
}
