// The loading road, each beside a plain reference measured in the same run:
// - a scene file of 100,000 small objects (50,000 game objects, each with its Transform) loaded
//   as an additive scene: read on the preload thread, integrated on the main thread in the
//   frames' time slices, woken in class order; reference: the serialized-file reader alone
//   reading the same bytes into the objects' stored forms, as the serialization benchmark reads;
// - look-ups of instance ids by (path, local id) in the persistent manager; reference: a
//   std::unordered_map from (path, local id) to the id;
// - the resource manager's list of what a resource depends on, for a chain of 100,000 links;
//   reference: the same depth-first walk over plain vectors with a std::unordered_set of what is
//   listed (a linear search of the list instead makes the engine's walk thousands of times slower).
// Ratios above 1 mean the engine is slower than its reference.
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Objects/SceneGraph/VeltoScene.h"
#include "Runtime/Player/WorldCleanup.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tools/DataWriter/LoadingFixtures.h"
#include "Tools/DataWriter/StoredObjects.h"

#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/LoadingSetup.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
const int kSceneRoots = 50000; // each a game object and its Transform
const int kSceneObjects = 2 * kSceneRoots;
const char* const kScenePath = "mem:/bench/level1";
const int kLookupPaths = 10;
const int kLookupIDsPerPath = 10000;
const int kDependencyChainLinks = 100000;

dynamic_array<uint8_t>& SceneBytes()
{
    static dynamic_array<uint8_t> s_Bytes = LoadingFixtures::BuildHierarchySceneFile(kSceneRoots, 0);
    return s_Bytes;
}

void PrepareLoading()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    StartLoadingForBenchmarks();
    // Lives for the whole run; the newest scene manager is the one loads go to.
    VELTO_NEW(RuntimeSceneManager, kMemSceneManager)();
    InstallSceneLoadingServices();
    dynamic_array<uint8_t>& bytes = SceneBytes();
    GetFileSystem()->GetMemoryFileSystem().CreateFileFromData(kScenePath, bytes.data(), bytes.size(), false);
}

int CountSceneObjects()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDObject, objects);
    int count = 0;
    for (Object* object : objects)
        count += object->GetInstanceID() > 0 ? 1 : 0;
    return count;
}

void BM_LoadSceneThroughPreloadThread(benchmark::State& state)
{
    PrepareLoading();
    PreloadManager& preload = GetPreloadManager();
    int loaded = 0;
    for (auto _ : state)
    {
        VeltoScene* scene = nullptr;
        LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync("Assets/level1.scene", VeltoStr(kScenePath),
            VeltoStr(), VeltoGUID(), 1, RuntimeSceneManager::kLoadSceneAdditive, false, scene);
        if (operation == nullptr)
        {
            state.SkipWithError("the scene did not start loading");
            return;
        }
        // Frames until the scene is done, each integrating one time slice.
        while (!operation->IsDone())
            preload.UpdatePreloading();
        state.PauseTiming();
        operation->Release();
        loaded = CountSceneObjects();
        DestroyWorld(true);
        state.ResumeTiming();
    }
    if (loaded != kSceneObjects)
        state.SkipWithError("the scene did not load whole");
    state.counters["objects/s"]
        = benchmark::Counter(double(kSceneObjects), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadSceneThroughPreloadThread)->Unit(benchmark::kMillisecond);

void BM_ReadSceneWithReaderAlone(benchmark::State& state)
{
    PrepareLoading();
    const dynamic_array<uint8_t>& bytes = SceneBytes();
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    if (file->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(bytes), 0) != 0)
    {
        state.SkipWithError("file did not open");
        file->Release();
        return;
    }
    dynamic_array<long long> ids(kMemTempAlloc);
    file->GetAllFileIDsUnchecked(ids);
    for (auto _ : state)
    {
        for (long long id : ids)
        {
            // Game objects at odd local ids, their Transforms at even ones.
            if (id % 2 != 0)
            {
                StoredGameObject gameObject;
                file->ReadObject(id, gameObject, "GameObject");
                benchmark::DoNotOptimize(gameObject.m_Component.data());
            }
            else
            {
                StoredTransform transform;
                file->ReadObject(id, transform, "Transform");
                benchmark::DoNotOptimize(transform.m_Father.m_PathID);
            }
        }
    }
    if (ids.size() != static_cast<size_t>(kSceneObjects))
        state.SkipWithError("the file does not hold the scene");
    state.counters["objects/s"]
        = benchmark::Counter(double(kSceneObjects), benchmark::Counter::kIsIterationInvariantRate);
    file->Release();
}
BENCHMARK(BM_ReadSceneWithReaderAlone)->Unit(benchmark::kMillisecond);

std::string LookupPath(int index)
{
    char path[64];
    snprintf(path, sizeof(path), "Data/sharedassets%d.assets", index);
    return path;
}

void BM_LookupByPathAndLocalID_PersistentManager(benchmark::State& state)
{
    PrepareLoading();
    PersistentManager& manager = GetPersistentManager();
    std::vector<VeltoStr> paths;
    for (int p = 0; p < kLookupPaths; ++p)
        paths.push_back(VeltoStr(LookupPath(p).c_str()));
    // The ids exist before the timing: this measures finding them.
    for (const VeltoStr& path : paths)
        for (long long id = 1; id <= kLookupIDsPerPath; ++id)
            manager.GetInstanceIDFromPathAndFileID(path, id);
    for (auto _ : state)
    {
        int sum = 0;
        for (long long id = 1; id <= kLookupIDsPerPath; ++id)
            for (const VeltoStr& path : paths)
                sum += manager.GetInstanceIDFromPathAndFileID(path, id);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookupPaths * kLookupIDsPerPath);
}
BENCHMARK(BM_LookupByPathAndLocalID_PersistentManager)->Unit(benchmark::kMillisecond);

struct RowAndLocalIDHash
{
    size_t operator()(const std::pair<int, long long>& key) const
    {
        return std::hash<long long>()(key.second * 31 + key.first);
    }
};

// The same two steps the manager takes: the path's row, then the (row, local id) pair.
void BM_LookupByPathAndLocalID_UnorderedMap(benchmark::State& state)
{
    std::unordered_map<std::string, int> rows;
    std::unordered_map<std::pair<int, long long>, int, RowAndLocalIDHash> ids;
    std::vector<std::string> paths;
    for (int p = 0; p < kLookupPaths; ++p)
    {
        paths.push_back(LookupPath(p));
        rows[paths.back()] = p;
    }
    int next = 2;
    for (int p = 0; p < kLookupPaths; ++p)
        for (long long id = 1; id <= kLookupIDsPerPath; ++id, next += 2)
            ids[std::make_pair(p, id)] = next;
    for (auto _ : state)
    {
        int sum = 0;
        for (long long id = 1; id <= kLookupIDsPerPath; ++id)
            for (const std::string& path : paths)
                sum += ids.find(std::make_pair(rows.find(path)->second, id))->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookupPaths * kLookupIDsPerPath);
}
BENCHMARK(BM_LookupByPathAndLocalID_UnorderedMap)->Unit(benchmark::kMillisecond);

// Object 2 depends on 4, 4 on 6, and so on: even instance ids as stored objects get.
int ChainLink(int index)
{
    return 2 * (index + 1);
}

void BM_FindDependencies_ResourceManagerChain(benchmark::State& state)
{
    PrepareLoading();
    ResourceManager* resources = static_cast<ResourceManager*>(
        Object::Produce(kClassIDResourceManager, 0, kMemBaseObject, kCreateObjectDefault));
    for (int link = 0; link < kDependencyChainLinks; ++link)
    {
        ResourceManager::Dependency dependency;
        dependency.m_Object.SetInstanceID(ChainLink(link));
        dependency.m_Dependencies.push_back(PPtr<Object>(ChainLink(link + 1)));
        resources->AddDependency(dependency);
    }
    size_t found = 0;
    for (auto _ : state)
    {
        dynamic_array<int> result(kMemTempAlloc);
        resources->FindDependencies(ChainLink(0), result);
        found = result.size();
    }
    DestroySingleObject(resources);
    if (found != static_cast<size_t>(kDependencyChainLinks) + 1)
        state.SkipWithError("the chain was not listed whole");
}
BENCHMARK(BM_FindDependencies_ResourceManagerChain)->Unit(benchmark::kMillisecond);

void BM_FindDependencies_UnorderedSetWalk(benchmark::State& state)
{
    std::unordered_map<int, std::vector<int>> dependencies;
    for (int link = 0; link < kDependencyChainLinks; ++link)
        dependencies[ChainLink(link)].push_back(ChainLink(link + 1));
    size_t found = 0;
    for (auto _ : state)
    {
        std::vector<int> result;
        std::unordered_set<int> listed;
        std::vector<int> pending(1, ChainLink(0));
        while (!pending.empty())
        {
            const int id = pending.back();
            pending.pop_back();
            if (!listed.insert(id).second)
                continue;
            result.push_back(id);
            const auto entry = dependencies.find(id);
            if (entry != dependencies.end())
                pending.insert(pending.end(), entry->second.rbegin(), entry->second.rend());
        }
        found = result.size();
    }
    if (found != static_cast<size_t>(kDependencyChainLinks) + 1)
        state.SkipWithError("the chain was not listed whole");
}
BENCHMARK(BM_FindDependencies_UnorderedSetWalk)->Unit(benchmark::kMillisecond);

void PrintRatios(const RatioReporter& reporter)
{
    const RatioLine lines[] = {
        { "BM_LoadSceneThroughPreloadThread", "BM_ReadSceneWithReaderAlone" },
        { "BM_LookupByPathAndLocalID_PersistentManager", "BM_LookupByPathAndLocalID_UnorderedMap" },
        { "BM_FindDependencies_ResourceManagerChain", "BM_FindDependencies_UnorderedSetWalk" },
    };
    PrintRatioLines(reporter, lines);
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    return 0;
}
