// The online services' event archive and data blocks beside plain code doing the same work:
// - 10,000 events archived by a session container and restored into a fresh one, against the same
//   lines (and the same session header) written and read back through stdio (bound 3x);
// - 1,000 ten-event data blocks built by the container's block code the dispatcher posts, against
//   concatenating the same texts into the same shape (bound 5x).
// Everything is written in a temporary folder that goes when the program ends; nothing touches the
// network. Ratios above 1 mean the services' code is slower.
#include "Modules/CloudWebServices/CloudEventInfo.h"
#include "Modules/CloudWebServices/CloudServiceConfig.h"
#include "Modules/CloudWebServices/SessionContainer.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Files/FileSystem.h"

#include "Benchmarks/BenchmarkRatio.h"
#include "Tests/Helpers/TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace VeltoEngine::CloudWebService;

namespace
{
const size_t kArchivedEvents = 10000;
const size_t kBlocks = 1000;
const size_t kEventsPerBlock = 10;
// The chunk the dispatcher reads archives through.
const size_t kReadBufferSize = 16 * 1024;

const char kSessionHeader[] = "{\"sessionid\":\"1700000000123\",\"platform\":\"LinuxPlayer\",\"appid\":"
                              "\"3f2a9c1e-0000-4000-8000-000000000000\",\"build_guid\":\"0123456789abcdef\"}";

// An analytics-like event; every tenth closes its container, as a flagged event would.
std::string EventData(size_t index)
{
    return "{\"type\":\"custom\",\"msg\":{\"ts\":" + std::to_string(1700000000000ull + index * 17)
        + ",\"name\":\"level_complete\",\"custom_params\":{\"level\":" + std::to_string(index % 97)
        + ",\"score\":" + std::to_string(index * 31) + ",\"mode\":\"arcade\"}}}";
}

CloudEventFlags EventFlags(size_t index)
{
    return index % 10 == 9 ? kCloudEventFlagHighPriority : kCloudEventFlagNone;
}

void AddEvent(SessionContainer& container, const std::string& data, CloudEventFlags flags)
{
    CloudEventInfo* event = CloudEventInfo::Create(data, std::string(), flags);
    container.AddEvent(*event);
    event->Release();
}

// The work of both pairs, made once in main and gone before the allocators are.
struct CloudBenchmarkData
{
    explicit CloudBenchmarkData(const std::string& folder)
        : archivePath(folder)
        , readBuffer(kReadBufferSize)
    {
        archived.SetArchivePath(archivePath);
        archived.GetSessionHeader().SetText(kSessionHeader);
        for (size_t index = 0; index < kArchivedEvents; ++index)
        {
            AddEvent(archived, EventData(index), EventFlags(index));
            lines.push_back(SessionEventQueue::FormatRecord(EventData(index), EventFlags(index)));
        }
        for (size_t block = 0; block < kBlocks; ++block)
        {
            blockContainers.emplace_back(new SessionContainer());
            SessionContainer& container = *blockContainers.back();
            container.GetSessionHeader().SetText(kSessionHeader);
            for (size_t index = 0; index < kEventsPerBlock; ++index)
            {
                const size_t number = block * kEventsPerBlock + index;
                AddEvent(container, EventData(number), EventFlags(number));
                blockTexts.push_back(EventData(number));
            }
        }
    }

    std::string archivePath;
    SessionContainer archived;
    std::vector<std::string> lines;
    std::vector<char> readBuffer;
    std::vector<std::unique_ptr<SessionContainer>> blockContainers;
    std::vector<std::string> blockTexts;
    CloudServiceConfig config;
};

CloudBenchmarkData* s_Data = nullptr;

void BM_Archive_Container(benchmark::State& state)
{
    CloudBenchmarkData& data = *s_Data;
    for (auto _ : state)
    {
        if (!data.archived.Archive())
        {
            state.SkipWithError("the container was not archived");
            break;
        }
        SessionContainer restored;
        restored.SetArchivePath(data.archivePath);
        if (!restored.Restore(data.archived.GetFolderName(), data.readBuffer.data(), data.readBuffer.size())
            || restored.GetEventCount() != kArchivedEvents)
        {
            state.SkipWithError("the container did not read its events back");
            break;
        }
        benchmark::DoNotOptimize(restored.GetEventQueue().GetEvent(kArchivedEvents - 1).GetData().data());
    }
}

bool WritePlainFile(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

// The lines of the file, read through the buffer in chunks; a last line without a line feed is
// dropped, as the archive drops it.
bool ReadPlainLines(const std::string& path, std::vector<char>& buffer, std::vector<std::string>& lines)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    lines.clear();
    std::string pending;
    size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), file)) > 0)
    {
        size_t start = 0;
        for (size_t index = 0; index < read; ++index)
        {
            if (buffer[index] != '\n')
                continue;
            pending.append(buffer.data() + start, index - start);
            lines.push_back(pending);
            pending.clear();
            start = index + 1;
        }
        pending.append(buffer.data() + start, read - start);
    }
    return fclose(file) == 0;
}

bool ReadPlainText(const std::string& path, std::string& text)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    text.clear();
    char chunk[512];
    size_t read = 0;
    while ((read = fread(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, read);
    return fclose(file) == 0;
}

void BM_Archive_PlainFile(benchmark::State& state)
{
    CloudBenchmarkData& data = *s_Data;
    const std::string eventsPath = data.archivePath + "/plain-e";
    const std::string headerPath = data.archivePath + "/plain-s";
    std::vector<std::string> lines;
    std::string header;
    for (auto _ : state)
    {
        std::string bytes;
        for (const std::string& line : data.lines)
        {
            bytes += line;
            bytes += '\n';
        }
        if (!WritePlainFile(eventsPath, bytes) || !WritePlainFile(headerPath, kSessionHeader))
        {
            state.SkipWithError("the plain files were not written");
            break;
        }
        if (!ReadPlainLines(eventsPath, data.readBuffer, lines) || !ReadPlainText(headerPath, header)
            || lines.size() != kArchivedEvents)
        {
            state.SkipWithError("the plain files did not read back");
            break;
        }
        benchmark::DoNotOptimize(lines.back().data());
        benchmark::DoNotOptimize(header.data());
    }
}

void BM_Blocks_Container(benchmark::State& state)
{
    CloudBenchmarkData& data = *s_Data;
    std::string text;
    for (auto _ : state)
    {
        size_t total = 0;
        for (const std::unique_ptr<SessionContainer>& container : data.blockContainers)
        {
            size_t flagged = 0;
            total += container->GetJsonDataBlock(
                kEventsPerBlock, data.config.sessionHeaderName, data.config.eventsHeaderName, text, flagged);
            benchmark::DoNotOptimize(text.data());
        }
        if (total != kBlocks * kEventsPerBlock)
        {
            state.SkipWithError("a block lost events");
            break;
        }
    }
}

void BM_Blocks_Concatenate(benchmark::State& state)
{
    CloudBenchmarkData& data = *s_Data;
    const std::string& headerKey = data.config.sessionHeaderName;
    const std::string& eventsKey = data.config.eventsHeaderName;
    std::string text;
    for (auto _ : state)
    {
        for (size_t block = 0; block < kBlocks; ++block)
        {
            text = "{\"";
            text += headerKey;
            text += "\":";
            text += kSessionHeader;
            text += ",\"";
            text += eventsKey;
            text += "\":[";
            for (size_t index = 0; index < kEventsPerBlock; ++index)
            {
                if (index > 0)
                    text += ',';
                text += data.blockTexts[block * kEventsPerBlock + index];
            }
            text += "]}";
            benchmark::DoNotOptimize(text.data());
        }
    }
}

BENCHMARK(BM_Archive_Container)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Archive_PlainFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blocks_Container)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blocks_Concatenate)->Unit(benchmark::kMicrosecond);

void PrintRatios(const RatioReporter& reporter)
{
    struct Pair
    {
        const char* label;
        const char* measured;
        const char* reference;
        const char* bound;
    };
    const Pair pairs[] = {
        { "archive", "BM_Archive_Container", "BM_Archive_PlainFile", "3x" },
        { "blocks", "BM_Blocks_Container", "BM_Blocks_Concatenate", "5x" },
    };
    printf("\nservices time / reference time\n");
    for (const Pair& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair.measured, pair.reference, ratio))
            printf("  %-8s %s  bound %s  (reference %s)\n", pair.label, ratio.Text().c_str(), pair.bound,
                pair.reference + 3);
    }
}
} // namespace

int main(int argc, char** argv)
{
    int status = 0;
    MemoryManager::StaticInitialize();
    FileSystem::Start();
    {
        const TemporaryFolder folder("cloudbench");
        if (!folder.IsMade())
            abort();
        {
            CloudBenchmarkData data(folder.Path());
            s_Data = &data;
            status = RunBenchmarksWithRatios(&argc, argv, PrintRatios);
            s_Data = nullptr;
        }
    }
    FileSystem::Shutdown();
    return status;
}
