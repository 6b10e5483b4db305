// The loading road, each beside a plain reference measured in the same run:
// - a scene file of 10,000 and of 50,000 game objects, each with its Transform, loaded as an
//   additive scene: read on the preload thread, integrated on the main thread in the frames' time
//   slices, woken in class order. Its bound: the same game objects and Transforms created and
//   woken directly in memory, without any file (the work the load must do beyond reading). A
//   second reference: the serialized-file reader alone reading the same bytes into the objects'
//   stored forms, as the serialization benchmark reads (reading only: no object is made);
// - the same scenes as the player's first scene: files on disk loaded by the player's own start
//   of the first scene (a bootstrap scene, then "level0" loaded synchronously through the
//   persistent manager, the player's load hooks and the awake queue). Its bound is the same
//   direct creation. The same load once more with every thread of the program on one processor
//   shows what the load's own work costs apart from moving each object's memory between the
//   processors of the loading and the main thread;
// - the floor under the player's load that the read cache sets: the same files read block by block
//   through the asynchronous read thread, nothing parsed;
// - look-ups of instance ids by (path, local id) in the persistent manager; reference: a
//   std::unordered_map from (path, local id) to the id, and the same under one recursive lock
//   per look-up (the floor that the manager's lock, taken by every call, sets);
// - the resource manager's list of what a resource depends on, for a chain of 100,000 links;
//   reference: the same depth-first walk over plain vectors with a std::unordered_set of what is
//   listed (a linear search of the list instead makes the engine's walk thousands of times slower).
// Ratios above 1 mean the engine is slower than its reference.
#include "Platform/TV/Player/PlayerStartup.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/VeltoScene.h"
#include "Runtime/Player/PlayerLoadSceneHooks.h"
#include "Runtime/Player/WorldCleanup.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tools/DataWriter/LoadingFixtures.h"
#include "Tools/DataWriter/StoredObjects.h"

#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/LoadingSetup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sched.h>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
// Scenes of these many roots, each a game object and its Transform.
const int kSmallSceneRoots = 10000;
const int kLargeSceneRoots = 50000;
const int kLookupPaths = 10;
const int kLookupIDsPerPath = 10000;
const int kDependencyChainLinks = 100000;

// Both scene sizes, timed on the wall clock and in the processor time of all the program's threads
// (loading runs on the preload thread as well as the main thread).
void AtBothSceneSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(kSmallSceneRoots)->Arg(kLargeSceneRoots)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

std::string ScenePath(int roots)
{
    return "mem:/bench/level" + std::to_string(roots);
}

dynamic_array<uint8_t>& SceneBytes(int roots)
{
    static dynamic_array<uint8_t> s_Small = LoadingFixtures::BuildHierarchySceneFile(kSmallSceneRoots, 0);
    static dynamic_array<uint8_t> s_Large = LoadingFixtures::BuildHierarchySceneFile(kLargeSceneRoots, 0);
    return roots == kSmallSceneRoots ? s_Small : s_Large;
}

// The scene files on disk, one per size, that the player's first-scene load reads as "level0".
const TemporaryFolder& SceneFolder()
{
    static TemporaryFolder s_Folder("loading-benchmark");
    return s_Folder;
}

std::string SceneFilePath(int roots)
{
    return SceneFolder().Path("level" + std::to_string(roots));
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
    for (int roots : { kSmallSceneRoots, kLargeSceneRoots })
    {
        dynamic_array<uint8_t>& bytes = SceneBytes(roots);
        GetFileSystem()->GetMemoryFileSystem().CreateFileFromData(
            ScenePath(roots).c_str(), bytes.data(), bytes.size(), false);
        if (SceneFolder().IsMade())
            LoadingFixtures::WriteBytes(bytes, SceneFilePath(roots));
    }
    InstallPlayerLoadSceneHooks();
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

// Game objects and Transforms made at run time (their ids are negative).
int CountCreatedObjects()
{
    int count = 0;
    for (ClassIDType classID : { kClassIDGameObject, kClassIDTransform })
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(classID, objects);
        for (Object* object : objects)
            count += object->GetInstanceID() < 0 && object->GetClassID() == classID ? 1 : 0;
    }
    return count;
}

void BM_LoadSceneThroughPreloadThread(benchmark::State& state)
{
    PrepareLoading();
    PreloadManager& preload = GetPreloadManager();
    const int roots = static_cast<int>(state.range(0));
    const int sceneObjects = 2 * roots;
    const VeltoStr path(ScenePath(roots).c_str());
    int loaded = 0;
    for (auto _ : state)
    {
        VeltoScene* scene = nullptr;
        LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync("Assets/level1.scene", path, VeltoStr(),
            VeltoGUID(), 1, RuntimeSceneManager::kLoadSceneAdditive, false, scene);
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
    if (loaded != sceneObjects)
        state.SkipWithError("the scene did not load whole");
    state.counters["objects/s"]
        = benchmark::Counter(double(sceneObjects), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadSceneThroughPreloadThread)->Apply(AtBothSceneSizes);

void BM_LoadFirstSceneThroughPlayer(benchmark::State& state)
{
    PrepareLoading();
    const int roots = static_cast<int>(state.range(0));
    const int sceneObjects = 2 * roots;
    // The player reads its first scene as "level0" of the data folder; here that name leads to
    // the file of this size.
    GetPersistentManager().SetPathRemap(VeltoStr("level0"), VeltoStr(SceneFilePath(roots).c_str()));
    int loaded = 0;
    for (auto _ : state)
    {
        PlayerLoadFirstScene();
        state.PauseTiming();
        loaded = CountSceneObjects();
        DestroyWorld(true);
        state.ResumeTiming();
    }
    GetPersistentManager().SetPathRemap(VeltoStr("level0"), VeltoStr());
    if (loaded != sceneObjects)
        state.SkipWithError("the first scene did not load whole");
    state.counters["objects/s"]
        = benchmark::Counter(double(sceneObjects), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadFirstSceneThroughPlayer)->Apply(AtBothSceneSizes);

// Every thread of the program on the processor the calling thread runs on, for as long as this
// lives; then each thread's own processors again, and the caller's for threads started meanwhile
// (they inherit the one processor). Linux only, as the benchmarks run here.
class AllThreadsOnOneProcessor
{
public:
    AllThreadsOnOneProcessor()
    {
        const int processor = sched_getcpu();
        if (processor < 0 || sched_getaffinity(0, sizeof(m_CallersOwn), &m_CallersOwn) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        ForEachThread(
            [&](pid_t thread)
            {
                cpu_set_t own;
                if (sched_getaffinity(thread, sizeof(own), &own) == 0
                    && sched_setaffinity(thread, sizeof(one), &one) == 0)
                    m_Pinned.push_back(std::make_pair(thread, own));
            });
    }
    ~AllThreadsOnOneProcessor()
    {
        if (!IsPinned())
            return;
        ForEachThread(
            [&](pid_t thread)
            {
                const cpu_set_t* own = &m_CallersOwn;
                for (const auto& pinned : m_Pinned)
                    if (pinned.first == thread)
                        own = &pinned.second;
                sched_setaffinity(thread, sizeof(*own), own);
            });
    }
    bool IsPinned() const { return !m_Pinned.empty(); }

    AllThreadsOnOneProcessor(const AllThreadsOnOneProcessor&) = delete;
    AllThreadsOnOneProcessor& operator=(const AllThreadsOnOneProcessor&) = delete;

private:
    template<class Visit>
    static void ForEachThread(Visit visit)
    {
        DIR* tasks = opendir("/proc/self/task");
        if (tasks == nullptr)
            return;
        while (const dirent* entry = readdir(tasks))
        {
            const pid_t thread = static_cast<pid_t>(atoi(entry->d_name));
            if (thread > 0)
                visit(thread);
        }
        closedir(tasks);
    }

    cpu_set_t m_CallersOwn;
    std::vector<std::pair<pid_t, cpu_set_t>> m_Pinned;
};

void BM_LoadFirstSceneOnOneProcessor(benchmark::State& state)
{
    PrepareLoading();
    // The preload and read threads exist once loading was prepared: they are pinned with the rest.
    AllThreadsOnOneProcessor pinned;
    if (!pinned.IsPinned())
    {
        state.SkipWithError("the threads could not be put on one processor");
        return;
    }
    BM_LoadFirstSceneThroughPlayer(state);
}
BENCHMARK(BM_LoadFirstSceneOnOneProcessor)->Apply(AtBothSceneSizes);

// The same objects as the scene file holds, made and woken in memory: a game object named as in
// the file with its Transform at the same position.
void BM_CreateSceneObjectsDirectly(benchmark::State& state)
{
    PrepareLoading();
    const int roots = static_cast<int>(state.range(0));
    int created = 0;
    for (auto _ : state)
    {
        for (int root = 0; root < roots; ++root)
        {
            Velto::GameObject& gameObject = Velto::CreateGameObject("root", "Transform", nullptr);
            gameObject.QueryComponentTransform()->SetLocalPosition(Vector3f(static_cast<float>(2 * root + 1), 0, 0));
        }
        state.PauseTiming();
        created = CountCreatedObjects();
        DestroyWorld(true);
        state.ResumeTiming();
    }
    if (created != 2 * roots)
        state.SkipWithError("the objects were not all made");
    state.counters["objects/s"] = benchmark::Counter(double(2 * roots), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CreateSceneObjectsDirectly)->Apply(AtBothSceneSizes);

// The floor of any growth with the object count: blocks of a game object's and a Transform's size
// from the heap, entered in an empty id map of the engine's kind (the map shrinks back once a
// world is destroyed) and each found again three times in id order, as the awake passes find
// them. Nothing is made, read or woken: this is what fresh memory and a hashed id map of that
// many objects cost by themselves.
void BM_BareNewAndIDMap(benchmark::State& state)
{
    const int roots = static_cast<int>(state.range(0));
    std::vector<void*> blocks(2 * static_cast<size_t>(roots));
    for (auto _ : state)
    {
        InstanceIdToObjectPtrHashMap map(32);
        map.set_empty_key(-1);
        map.set_deleted_key(-2);
        int id = 2;
        for (size_t i = 0; i < blocks.size(); ++i, id += 2)
        {
            blocks[i] = operator new(i % 2 == 0 ? sizeof(Velto::GameObject) : sizeof(Velto::Transform));
            map.insert(std::make_pair(id, static_cast<Object*>(blocks[i])));
        }
        size_t found = 0;
        for (int pass = 0; pass < 3; ++pass)
            for (int look = 2; look < id; look += 2)
                found += map.find(look) != map.end() ? 1 : 0;
        benchmark::DoNotOptimize(found);
        state.PauseTiming();
        for (void* block : blocks)
            operator delete(block);
        state.ResumeTiming();
    }
    state.counters["objects/s"] = benchmark::Counter(double(2 * roots), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BareNewAndIDMap)->Apply(AtBothSceneSizes);

// The floor the read cache sets under the player's load: the scene file on disk read from its
// first byte to its last in the blocks the persistent manager reads files in, each through the
// asynchronous read thread with the next one read ahead, as the load's reader walks the file.
// Nothing is parsed, made or woken: this is what moving the file's bytes through the block cache
// and the hand-overs between the loading and the read thread cost by themselves.
void BM_ReadSceneFileInCacheBlocks(benchmark::State& state)
{
    PrepareLoading();
    const VeltoStr path(SceneFilePath(static_cast<int>(state.range(0))).c_str());
    size_t blocks = 0;
    for (auto _ : state)
    {
        FileCacherRead reader(path, kSerializedFileCacheBlockSize, 2);
        blocks = (reader.GetFileLength() + reader.GetCacheSize() - 1) / reader.GetCacheSize();
        for (size_t block = 0; block < blocks; ++block)
        {
            uint8_t* begin = nullptr;
            uint8_t* end = nullptr;
            if (!reader.LockCacheBlock(static_cast<int>(block), &begin, &end))
            {
                state.SkipWithError("a block of the scene file did not read");
                return;
            }
            benchmark::DoNotOptimize(*begin);
            reader.UnlockCacheBlock(static_cast<int>(block));
        }
    }
    if (blocks == 0)
        state.SkipWithError("the scene file is empty");
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_ReadSceneFileInCacheBlocks)->Apply(AtBothSceneSizes);

void BM_ReadSceneWithReaderAlone(benchmark::State& state)
{
    PrepareLoading();
    const int roots = static_cast<int>(state.range(0));
    const dynamic_array<uint8_t>& bytes = SceneBytes(roots);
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
    if (ids.size() != static_cast<size_t>(2 * roots))
        state.SkipWithError("the file does not hold the scene");
    state.counters["objects/s"] = benchmark::Counter(double(2 * roots), benchmark::Counter::kIsIterationInvariantRate);
    file->Release();
}
BENCHMARK(BM_ReadSceneWithReaderAlone)->Arg(kSmallSceneRoots)->Arg(kLargeSceneRoots)->Unit(benchmark::kMillisecond);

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

// The same two steps the manager takes: the path's row, then the (row, local id) pair; with
// lock set, each look-up under one recursive lock, as the manager's every call takes its lock.
void LookUpInUnorderedMaps(benchmark::State& state, bool lock)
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
    Mutex mutex;
    for (auto _ : state)
    {
        int sum = 0;
        for (long long id = 1; id <= kLookupIDsPerPath; ++id)
            for (const std::string& path : paths)
            {
                if (lock)
                    mutex.Lock();
                sum += ids.find(std::make_pair(rows.find(path)->second, id))->second;
                if (lock)
                    mutex.Unlock();
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookupPaths * kLookupIDsPerPath);
}

void BM_LookupByPathAndLocalID_UnorderedMap(benchmark::State& state)
{
    LookUpInUnorderedMaps(state, false);
}

void BM_LookupByPathAndLocalID_UnorderedMapUnderLock(benchmark::State& state)
{
    LookUpInUnorderedMaps(state, true);
}
BENCHMARK(BM_LookupByPathAndLocalID_UnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupByPathAndLocalID_UnorderedMapUnderLock)->Unit(benchmark::kMillisecond);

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
    const char* const kReadsOnly = "reads the stored forms only: no object is made, integrated or woken";
    const char* const kBlocksOnly = "the floor the read cache sets: the file's blocks through the read thread, "
                                    "nothing parsed, made or woken";
    const char* const kOneProcessor
        = "the same load with every thread on one processor, where its objects' memory never moves between the "
          "loading and the main thread's processors: this ratio is what that move costs on this machine";
    const RatioLine lines[] = {
        { "BM_LoadSceneThroughPreloadThread/10000/process_time", "BM_CreateSceneObjectsDirectly/10000/process_time" },
        { "BM_LoadSceneThroughPreloadThread/50000/process_time", "BM_CreateSceneObjectsDirectly/50000/process_time" },
        { "BM_LoadFirstSceneThroughPlayer/10000/process_time", "BM_CreateSceneObjectsDirectly/10000/process_time" },
        { "BM_LoadFirstSceneThroughPlayer/50000/process_time", "BM_CreateSceneObjectsDirectly/50000/process_time" },
        { "BM_LoadFirstSceneOnOneProcessor/10000/process_time", "BM_CreateSceneObjectsDirectly/10000/process_time" },
        { "BM_LoadFirstSceneOnOneProcessor/50000/process_time", "BM_CreateSceneObjectsDirectly/50000/process_time" },
        { "BM_LoadFirstSceneThroughPlayer/10000/process_time", "BM_LoadFirstSceneOnOneProcessor/10000/process_time",
            kOneProcessor },
        { "BM_LoadFirstSceneThroughPlayer/50000/process_time", "BM_LoadFirstSceneOnOneProcessor/50000/process_time",
            kOneProcessor },
        { "BM_ReadSceneFileInCacheBlocks/10000/process_time", "BM_CreateSceneObjectsDirectly/10000/process_time",
            kBlocksOnly },
        { "BM_ReadSceneFileInCacheBlocks/50000/process_time", "BM_CreateSceneObjectsDirectly/50000/process_time",
            kBlocksOnly },
        { "BM_LoadSceneThroughPreloadThread/10000/process_time", "BM_ReadSceneWithReaderAlone/10000", kReadsOnly },
        { "BM_LoadSceneThroughPreloadThread/50000/process_time", "BM_ReadSceneWithReaderAlone/50000", kReadsOnly },
        { "BM_LookupByPathAndLocalID_PersistentManager", "BM_LookupByPathAndLocalID_UnorderedMap" },
        { "BM_LookupByPathAndLocalID_PersistentManager", "BM_LookupByPathAndLocalID_UnorderedMapUnderLock" },
        // What one recursive lock per call costs by itself: the manager's floor against bare maps.
        { "BM_LookupByPathAndLocalID_UnorderedMapUnderLock", "BM_LookupByPathAndLocalID_UnorderedMap",
            "the same maps without the lock: this is the lock's own share" },
        { "BM_FindDependencies_ResourceManagerChain", "BM_FindDependencies_UnorderedSetWalk" },
    };
    PrintRatioLines(reporter, lines);
    // The loads against their references once more in the processor time of all threads: a load
    // hands its work between the preload and the main thread, and on a busy machine each hand-over
    // waits for a processor, which the wall time counts and the single-threaded creation does not.
    for (const RatioLine& line : lines)
    {
        RatioSummary ratio;
        if (strstr(line.reference, "/process_time") != nullptr
            && reporter.CPURatio(line.measured, line.reference, ratio))
            printf("%s / %s in processor time: %s%s\n", line.measured, line.reference, ratio.Text().c_str(),
                ReferenceDiffers(line.differs).c_str());
    }
    // The first scene without the floor its file's block reads set, against direct creation: the
    // share of the load that is not moving bytes through the read cache.
    for (const char* size : { "10000", "50000" })
    {
        RatioSummary load;
        RatioSummary blocks;
        const std::string direct = std::string("BM_CreateSceneObjectsDirectly/") + size + "/process_time";
        if (reporter.CPURatio(std::string("BM_LoadFirstSceneThroughPlayer/") + size + "/process_time", direct, load)
            && reporter.CPURatio(
                std::string("BM_ReadSceneFileInCacheBlocks/") + size + "/process_time", direct, blocks))
            printf("first scene less its file's block reads / direct creation at %s in processor time: %.2f "
                   "(difference of the medians)\n",
                size, load.median - blocks.median);
    }
    // The cost of one object at 50,000 beside its cost at 10,000: 1 when loading grows linearly.
    // Direct creation shows how much of the growth making and waking the objects has by itself.
    // The processor time of all the program's threads beside the wall time: on a machine shared
    // with other work the wall time also holds the time the threads waited for a processor.
    const char* loads[][2] = { { "scene load", "BM_LoadSceneThroughPreloadThread" },
        { "first scene through the player", "BM_LoadFirstSceneThroughPlayer" },
        { "first scene with every thread on one processor", "BM_LoadFirstSceneOnOneProcessor" },
        { "direct creation (the floor of both)", "BM_CreateSceneObjectsDirectly" },
        { "bare new and id map of as many objects (the floor of any growth)", "BM_BareNewAndIDMap" } };
    for (const auto& load : loads)
    {
        RatioSummary growth;
        RatioSummary cpuGrowth;
        const std::string large = std::string(load[1]) + "/50000/process_time";
        const std::string small = std::string(load[1]) + "/10000/process_time";
        if (!reporter.Ratio(large, small, growth) || !reporter.CPURatio(large, small, cpuGrowth))
            continue;
        for (RatioSummary* summary : { &growth, &cpuGrowth })
        {
            summary->median /= 5;
            summary->low /= 5;
            summary->high /= 5;
        }
        printf("%s, cost per object at 50,000 / at 10,000: %s, in processor time %s\n", load[0], growth.Text().c_str(),
            cpuGrowth.Text().c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
