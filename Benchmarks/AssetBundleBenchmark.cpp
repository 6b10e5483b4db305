// Asset bundles, each beside a reference measured in the same run:
// - a 64 MiB LZ4 bundle loaded from its file, its assets loaded by name and its 64 MiB resource
//   file read through the bundle's own mount, then unloaded; reference: the same archive read
//   through the archive file system, which is the least any reader of the file must do;
// - a bundle served from the disk cache (the entry's info file renewed, its folder locked);
//   reference: the same converted bundle loaded as a plain file.
// - a 64 MiB download from a loopback HTTP server through a web request (the libcurl transfer on
//   its own thread, into its growing buffer); reference: libcurl's easy interface alone appending
//   to a std::vector, the least any download of those bytes must do;
// - the 64 MiB LZ4 bundle fed to a web stream in 64 KiB blocks, as a download's thread feeds it,
//   and loaded; reference: the same bytes loaded as a bundle from memory.
// Ratios above 1 mean the bundle path is slower than its reference.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/LoadingSetup.h"
#include "Modules/Networking/WWWCurl.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Player/SystemInfo.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Web/VeltoWebStream.h"
#include "Tests/Helpers/LoopbackServer.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tools/DataWriter/BundleFixtures.h"

#include <curl/curl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const size_t kResourceSize = 64u << 20;
const size_t kReadPiece = 1u << 20;
const char* const kCacheURL = "http://bench/bundles/hero.bundle";

struct Fixture
{
    TemporaryFolder folder { "bundle" };
    std::string bigBundle;
    std::string cachedData;

    Fixture()
    {
        // The fixture's texture and mesh are field-less: the test classes of the class table read
        // them, as they do in the bundle tests (the player's would find them corrupt).
        StartLoadingForBenchmarks(&RegisterClassTableForTests);
        GetBackgroundJobQueue().Initialize();
        ZRKSystemInfo::SetPersistentDataPath(folder.Path("persistent").c_str());

        const std::vector<uint8_t> resource = ArchiveTest::SampleBytes(kResourceSize, 21);
        BundleFixtures::ArchiveFiles files;
        files.push_back(std::make_pair(std::string("CAB-1"),
            BundleFixtures::BuildBundleFile(BundleFixtures::StandardBundle(), BundleFixtures::StandardAssets())));
        dynamic_array<uint8_t> resourceBytes(kMemTempAlloc);
        resourceBytes.assign(resource.data(), resource.data() + resource.size());
        files.push_back(std::make_pair(std::string("CAB-1.resS"), resourceBytes));
        bigBundle = folder.Path("big.bundle");
        BundleFixtures::WriteArchive(bigBundle, files, BundleFixtures::kLz4Blocks);
        FillCache();
    }

    // A download written into the cache, as a cached request writes it.
    void FillCache()
    {
        const std::string source = folder.Path("download.bundle");
        BundleFixtures::WriteStandardBundle(source, BundleFixtures::kStreamCompressed);
        const std::vector<uint8_t> bytes = ArchiveTest::ReadWholeFile(source);
        Cache& cache = GetCachingManager().GetCurrentCache();
        cache.WaitUntilReady();
        auto* operation = VELTO_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemFile)(kCacheURL, false);
        operation->SetCacheName(cache.URLToPath(kCacheURL, Hash128()));
        operation->FeedStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        operation->FinalizeStream();
        operation->IntegrateImmediately();
        if (AssetBundle* bundle = operation->GetAssetBundle())
            UnloadAssetBundle(*bundle, true);
        operation->Release();
        cachedData = cache.GetFolder(cache.URLToPath(kCacheURL, Hash128()), false) + "/__data";
    }
};

Fixture& GetFixture()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

uint64_t ReadWhole(const char* path, FileSystemHandler* handler)
{
    std::vector<uint8_t> buffer(kReadPiece);
    FileSystemEntry entry = handler != nullptr ? FileSystemEntry(path, *handler) : FileSystemEntry(path);
    FileAccessor file;
    if (!file.Open(entry, kReadPermission, kFileAutoBehaviorNone))
        return 0;
    uint64_t total = 0, got = 0;
    while (file.Read(kReadPiece, buffer.data(), &got) && got > 0)
        total += got;
    return total;
}

// Every asset by name, then the bundle goes with them.
void LoadAssetsAndUnload(benchmark::State& state, AssetBundle* bundle)
{
    if (bundle == nullptr)
    {
        state.SkipWithError("the bundle did not load");
        return;
    }
    std::vector<std::string> names;
    for (auto it = bundle->GetAll().first; it != bundle->GetAll().second; ++it)
        names.push_back(it->first.c_str());
    for (const std::string& name : names)
        benchmark::DoNotOptimize(LoadNamedObjectFromAssetBundle(*bundle, name, nullptr));
    UnloadAssetBundle(*bundle, true);
}

void BM_BundleFromFileWithItsResource(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        AssetBundle* bundle = LoadAssetBundleFromFile(fixture.bigBundle);
        if (ReadWhole("archive:/CAB-1/CAB-1.resS", nullptr) != kResourceSize)
            state.SkipWithError("short read through the bundle's mount");
        LoadAssetsAndUnload(state, bundle);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kResourceSize));
}

void BM_ArchiveFileSystemRead(benchmark::State& state)
{
    ArchiveFileSystem fileSystem("bench");
    fileSystem.MountArchive(GetFixture().bigBundle.c_str(), nullptr);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ReadWhole("CAB-1", &fileSystem));
        if (ReadWhole("CAB-1.resS", &fileSystem) != kResourceSize)
            state.SkipWithError("short read through the archive file system");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kResourceSize));
}

void BM_BundleCacheHit(benchmark::State& state)
{
    GetFixture();
    for (auto _ : state)
    {
        auto* operation = VELTO_NEW(AssetBundleLoadFromCacheAsyncOperation, kMemFile)(kCacheURL, Hash128(), 0);
        operation->ExecuteSynchronously();
        AssetBundle* bundle = operation->GetAssetBundle();
        operation->Release();
        LoadAssetsAndUnload(state, bundle);
    }
}

void BM_BundlePlainFileLoad(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
        LoadAssetsAndUnload(state, LoadAssetBundleFromFile(fixture.cachedData));
}
const std::vector<uint8_t>& BigBundleBytes()
{
    static const std::vector<uint8_t> s_Bytes = ArchiveTest::ReadWholeFile(GetFixture().bigBundle);
    return s_Bytes;
}

void BM_BundleThroughWebStream(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = BigBundleBytes();
    const size_t kBlock = 64 * 1024;
    for (auto _ : state)
    {
        VeltoWebStream* stream
            = VELTO_NEW(VeltoWebStream, kMemWebRequest)("http://bench/big.bundle", Hash128(), 0, false);
        stream->Retain();
        for (size_t offset = 0; offset < bytes.size(); offset += kBlock)
        {
            const size_t count = std::min(kBlock, bytes.size() - offset);
            stream->FeedDownloadData(bytes.data() + offset, count, offset + count == bytes.size());
        }
        stream->WaitForThreadDecompression();
        stream->UpdateProgress();
        AssetBundle* bundle = InstanceIDToAssetBundle(stream->GetAssetBundleInstanceId());
        LoadAssetsAndUnload(state, bundle);
        stream->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_BundleFromMemory(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = BigBundleBytes();
    for (auto _ : state)
        LoadAssetsAndUnload(state, LoadAssetBundleFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// One server for the whole run, serving 64 MiB at once to each request.
struct DownloadFixture
{
    LoopbackServer server;
    std::string url;
    size_t size = 64u << 20;

    DownloadFixture()
    {
        LoopbackServer::Response response;
        response.body.assign(size, 'w');
        server.Route("/download", response);
        server.Start(24 * 60 * 60);
        url = server.URL("/download");
        InstallWWWCurlTransfer();
    }
};

DownloadFixture& GetDownloadFixture()
{
    static DownloadFixture* s_Fixture = new DownloadFixture();
    return *s_Fixture;
}

void BM_WWWLoopbackDownload(benchmark::State& state)
{
    DownloadFixture& fixture = GetDownloadFixture();
    for (auto _ : state)
    {
        WWW* request = WWW::Create(fixture.url.c_str(), nullptr, -1, WWWHeaders(), true, false, Hash128(), 0);
        if (request->GetSize() != fixture.size)
            state.SkipWithError("the download came out short");
        request->Release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.size));
}

size_t AppendToVector(char* data, size_t size, size_t count, void* userData)
{
    std::vector<uint8_t>& bytes = *static_cast<std::vector<uint8_t>*>(userData);
    bytes.insert(bytes.end(), data, data + size * count);
    return size * count;
}

void BM_CurlLoopbackDownload(benchmark::State& state)
{
    DownloadFixture& fixture = GetDownloadFixture();
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, fixture.url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToVector);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bytes);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        if (bytes.size() != fixture.size)
            state.SkipWithError("the download came out short");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.size));
}
} // namespace

BENCHMARK(BM_WWWLoopbackDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlLoopbackDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BundleFromFileWithItsResource)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveFileSystemRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BundleCacheHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BundlePlainFileLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BundleThroughWebStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BundleFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace
{
void PrintRatios(const RatioReporter& reporter)
{
    const char* pairs[][4] = { { "64 MiB bundle", "BM_BundleFromFileWithItsResource", "BM_ArchiveFileSystemRead",
                                   "reads the archive only: no asset is loaded by name or unloaded" },
        { "cache hit", "BM_BundleCacheHit", "BM_BundlePlainFileLoad",
            "loads the converted file only: no info file renewed, no folder locked" },
        // Wall-clock pairs carry the suffix their registration gives them.
        { "64 MiB download", "BM_WWWLoopbackDownload/real_time", "BM_CurlLoopbackDownload/real_time", nullptr },
        { "web stream", "BM_BundleThroughWebStream/real_time", "BM_BundleFromMemory/real_time",
            "the bytes are in memory at once: no blocks fed" } };
    printf("\nbundle time / reference time\n");
    for (const auto& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[1], pair[2], ratio))
            printf("  %-14s %s  (reference %s)%s\n", pair[0], ratio.Text().c_str(), pair[2] + 3,
                ReferenceDiffers(pair[3]).c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
