// Reading a 256 MiB file through the virtual file system, synchronously and through the
// asynchronous read manager, against a plain read() loop over the same file.
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"

#include "Benchmarks/BenchmarkRatio.h"
#include "Tests/Helpers/TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const uint64_t kFileSize = 256ull * 1024 * 1024;
const uint64_t kChunkSize = 1024 * 1024;
std::string s_Path;
std::vector<char> s_Buffer(kChunkSize);

void CreateFile(const std::string& path)
{
    s_Path = path;
    const int descriptor = open(s_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0)
        abort();
    std::vector<char> chunk(kChunkSize, 'b');
    for (uint64_t written = 0; written < kFileSize; written += kChunkSize)
    {
        if (write(descriptor, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
            abort();
    }
    close(descriptor);
}

void PlainRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        const int descriptor = open(s_Path.c_str(), O_RDONLY);
        uint64_t total = 0;
        ssize_t read;
        while ((read = ::read(descriptor, s_Buffer.data(), kChunkSize)) > 0)
            total += static_cast<uint64_t>(read);
        close(descriptor);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void VirtualFileSystemRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        FileAccessor file;
        file.Open(s_Path.c_str(), kReadPermission, kFileAutoBehaviorNone);
        uint64_t total = 0;
        uint64_t read = 0;
        while (file.Read(kChunkSize, s_Buffer.data(), &read))
            total += read;
        file.Close();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void AsyncReadManagerRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        AsyncReadCommand command;
        command.fileName = s_Path;
        command.buffer = s_Buffer.data();
        command.size = kChunkSize;
        for (uint64_t offset = 0; offset < kFileSize; offset += kChunkSize)
        {
            command.offset = offset;
            AsyncReadRequest(&command);
            AsyncReadWaitDone(&command);
        }
        benchmark::DoNotOptimize(command.status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(VirtualFileSystemRead)->Unit(benchmark::kMillisecond);
BENCHMARK(AsyncReadManagerRead)->Unit(benchmark::kMillisecond);

// Each read path as a ratio to the plain read() loop of the same run.
void PrintRatios(const RatioReporter& reporter)
{
    const char* measured[] = { "VirtualFileSystemRead", "AsyncReadManagerRead" };
    for (const char* name : measured)
    {
        RatioSummary ratio;
        if (reporter.Ratio(name, "PlainRead", ratio))
            printf("%-24s %s times the plain read() loop\n", name, ratio.Text().c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    int status = 0;
    FileSystem::Start();
    InitializeAsyncReadManager();
    {
        const TemporaryFolder folder("fsbench");
        if (!folder.IsMade())
            abort();
        CreateFile(folder.Path("read.bin"));
        status = RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    }
    CleanupAsyncReadManager();
    FileSystem::Shutdown();
    return status;
}
