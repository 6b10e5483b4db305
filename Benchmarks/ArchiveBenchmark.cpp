// Reading an archive through the archive file system (LZ4, 64 MiB) or the storage reader (LZMA, one 16 MiB stream,
// smaller because making the LZMA fixture takes long), each beside its bound measured in the same run. The LZ4 bound
// reads the stored blocks with one pread each into a reused buffer and decodes them into another: what any reader of
// this file must do. Decoding the same blocks already in memory is shown too. The ratios show what the container adds
// (block lookup, the cache and the copy out); above 1 means the archive path is slower.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lz4.h>
#include <unistd.h>

namespace
{
const size_t kLz4ArchiveSize = 64u << 20;
const size_t kLzmaArchiveSize = 16u << 20;
const size_t kReadPiece = 1u << 20;

struct Fixture
{
    TemporaryFolder folder { "archive" };
    std::string lz4Path;
    std::string lzmaPath;
    std::vector<std::vector<uint8_t>> lz4Blocks; // stored bytes of each block
    std::vector<uint64_t> lz4BlockOffsets; // file position of each stored block
    std::vector<uint8_t> lzmaStream;

    Fixture()
    {
        if (!FileSystemIsMounted())
            FileSystem::Start();
        const std::vector<uint8_t> data = ArchiveTest::SampleBytes(kLz4ArchiveSize, 11);
        lz4Path = folder.Path("lz4.archive");
        ArchiveStorageCreator creator;
        creator.Initialize(lz4Path, false, false);
        creator.BeginBlock(kCompressionLz4, 1, 131072);
        creator.AppendData(
            "CAB-big", ArchiveStorageHeader::kNodeSerializedFile, data.data(), static_cast<uint32_t>(data.size()));
        creator.Finalize(nullptr);
        ReadStoredLz4Blocks();

        ArchiveTest::NamedFiles files = { { "CAB-lzma", ArchiveTest::SampleBytes(kLzmaArchiveSize, 12) } };
        lzmaPath = folder.Path("lzma.archive");
        ArchiveTest::WriteWholeFile(lzmaPath, ArchiveTest::BuildLegacyStreamedArchive(files, true));
        const std::vector<uint8_t> stream = ArchiveTest::LegacyDataStream(files);
        lzmaStream = LzmaEncode(stream.data(), stream.size());
    }

    // The blocks exactly as the archive stores them, and where.
    void ReadStoredLz4Blocks()
    {
        ArchiveStorageReader* reader = VELTO_NEW(ArchiveStorageReader, kMemFile)();
        if (reader->Initialize(lz4Path, 0) == 0)
        {
            const int file = open(lz4Path.c_str(), O_RDONLY);
            uint64_t position = reader->GetDataFileOffset();
            for (const ArchiveStorageHeader::StorageBlock& block : reader->m_BlocksInfo.blocks)
            {
                std::vector<uint8_t> stored(block.compressedSize);
                if (pread(file, stored.data(), stored.size(), static_cast<off_t>(position))
                    != static_cast<ssize_t>(stored.size()))
                    break;
                lz4BlockOffsets.push_back(position);
                lz4Blocks.push_back(stored);
                position += block.compressedSize;
            }
            close(file);
            reader->MakeStorageUnused();
        }
        reader->Release();
    }
};

Fixture& GetFixture()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void ReadNodeThroughFileSystem(benchmark::State& state, const std::string& archive, const char* node, size_t size)
{
    ArchiveFileSystem fileSystem("bench");
    fileSystem.MountArchive(archive.c_str(), nullptr);
    std::vector<uint8_t> buffer(kReadPiece);
    for (auto _ : state)
    {
        FileSystemEntry entry(node, fileSystem);
        FileAccessor file;
        file.Open(entry, kReadPermission, kFileAutoBehaviorNone);
        uint64_t total = 0, got = 0;
        while (file.Read(kReadPiece, buffer.data(), &got) && got > 0)
            total += got;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_Lz4ArchiveFileSystem(benchmark::State& state)
{
    ReadNodeThroughFileSystem(state, GetFixture().lz4Path, "CAB-big", kLz4ArchiveSize);
}

// The bound: one positioned read per stored block into a kept buffer, decoded into another.
void BM_Lz4PreadAndDecompress(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    std::vector<char> in(LZ4_compressBound(131072)), out(131072);
    const int file = open(fixture.lz4Path.c_str(), O_RDONLY);
    for (auto _ : state)
    {
        for (size_t i = 0; i < fixture.lz4Blocks.size(); ++i)
        {
            const size_t size = fixture.lz4Blocks[i].size();
            if (pread(file, in.data(), size, static_cast<off_t>(fixture.lz4BlockOffsets[i]))
                != static_cast<ssize_t>(size))
                state.SkipWithError("short read");
            benchmark::DoNotOptimize(
                LZ4_decompress_safe(in.data(), out.data(), static_cast<int>(size), static_cast<int>(out.size())));
        }
    }
    close(file);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLz4ArchiveSize));
}

void BM_Lz4DecompressFromMemory(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    std::vector<char> out(131072);
    for (auto _ : state)
    {
        for (const std::vector<uint8_t>& block : fixture.lz4Blocks)
            benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), out.data(),
                static_cast<int>(block.size()), static_cast<int>(out.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLz4ArchiveSize));
}

// A legacy LZMA stream lists its nodes only once its directory was decoded, so it is read through
// the storage reader, which decodes it window by window.
void BM_LzmaArchiveReader(benchmark::State& state)
{
    std::vector<uint8_t> buffer(kReadPiece);
    for (auto _ : state)
    {
        ArchiveStorageReader* reader = VELTO_NEW(ArchiveStorageReader, kMemFile)();
        reader->Initialize(GetFixture().lzmaPath, 0);
        uint64_t total = 0, got = 0;
        while (reader->Read(total, kReadPiece, buffer.data(), &got) && got > 0)
            total += got;
        benchmark::DoNotOptimize(total);
        reader->MakeStorageUnused();
        reader->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLzmaArchiveSize));
}

void BM_LzmaDecompressFromMemory(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    std::vector<uint8_t> out(kLzmaArchiveSize + 4096);
    LzmaDecompressor decompressor;
    for (auto _ : state)
    {
        uint32_t in = static_cast<uint32_t>(fixture.lzmaStream.size());
        uint32_t produced = static_cast<uint32_t>(out.size());
        benchmark::DoNotOptimize(decompressor.DecompressMemory(fixture.lzmaStream.data(), &in, out.data(), &produced));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLzmaArchiveSize));
}
} // namespace

BENCHMARK(BM_Lz4ArchiveFileSystem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4PreadAndDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4DecompressFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzmaArchiveReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzmaDecompressFromMemory)->Unit(benchmark::kMillisecond);

namespace
{
void PrintRatios(const RatioReporter& reporter)
{
    const char* pairs[][4] = { { "LZ4 archive", "BM_Lz4ArchiveFileSystem", "BM_Lz4PreadAndDecompress", nullptr },
        { "LZ4 archive", "BM_Lz4ArchiveFileSystem", "BM_Lz4DecompressFromMemory",
            "the blocks are in memory: no file is read" },
        { "LZMA archive", "BM_LzmaArchiveReader", "BM_LzmaDecompressFromMemory",
            "the stream is in memory: no file is read" } };
    printf("\narchive time / reference time\n");
    for (const auto& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[1], pair[2], ratio))
            printf("  %-13s %s  (reference %s)%s\n", pair[0], ratio.Text().c_str(), pair[2] + 3,
                ReferenceDiffers(pair[3]).c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
