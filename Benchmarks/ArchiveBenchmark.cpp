// Reading an archive through the archive file system (LZ4) or the storage reader (LZMA) beside decoding the same blocks
// straight from memory, for LZ4 blocks (64 MiB) and for one LZMA stream (16 MiB, smaller because making the LZMA
// fixture takes long). Compare the bytes per second of each pair: the difference is what the container costs (file
// reads, block lookup, the cache and the copy out).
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
#include <lz4.h>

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
    std::vector<uint32_t> lz4Sizes;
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
        for (size_t at = 0; at < data.size(); at += 131072)
        {
            std::vector<uint8_t> packed(LZ4_compressBound(131072));
            const int size = LZ4_compress_default(reinterpret_cast<const char*>(data.data() + at),
                reinterpret_cast<char*>(packed.data()), 131072, static_cast<int>(packed.size()));
            packed.resize(size);
            lz4Blocks.push_back(packed);
        }

        ArchiveTest::NamedFiles files = { { "CAB-lzma", ArchiveTest::SampleBytes(kLzmaArchiveSize, 12) } };
        lzmaPath = folder.Path("lzma.archive");
        ArchiveTest::WriteWholeFile(lzmaPath, ArchiveTest::BuildLegacyStreamedArchive(files, true));
        const std::vector<uint8_t> stream = ArchiveTest::LegacyDataStream(files);
        lzmaStream = LzmaEncodeForTest(stream.data(), stream.size());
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
BENCHMARK(BM_Lz4DecompressFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzmaArchiveReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzmaDecompressFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
