// The object model's hot paths, each beside a plain reference measured in the same run:
// creating and destroying 100k objects through the class registry (reference: new/delete of an
// object of the same size), looking ids up in a map of 1M objects (reference: std::unordered_map),
// and dispatching a message through the class x message matrix (reference: a virtual call that
// really calls, as the engine's handler is really called: left to itself the compiler guesses the
// receiver's class and inlines the body in place of the call).
// Ratios above 1 mean the engine is slower than its reference.
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include "Benchmarks/BenchmarkRatio.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
class BenchTransform : public Object
{
public:
    typedef Object Super;
    BenchTransform(MemLabelIdentifier label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }
    static ClassIDType GetClassIDStatic() { return kClassIDTransform; }
    static const char* GetClassStringStatic() { return "Transform"; }
    static constexpr bool IsAbstract() { return false; }
    static constexpr bool IsSealed() { return false; }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDTransform; }
    static void RegisterClass() { RegisterClassWithBase<BenchTransform>(); }
    int m_Payload = 0;
};

struct PlainObject
{
    virtual ~PlainObject() { }
    __attribute__((noinline)) virtual void OnMessage(int value) { m_Payload += value; }
    char m_Padding[sizeof(BenchTransform) - sizeof(void*) - sizeof(int)];
    int m_Payload = 0;
};

void RegisterBenchClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    Object::RegisterInitializeClassCallback(
        kClassIDTransform, &BenchTransform::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
}

const int kCreateCount = 100000;
const int kLookupMapSize = 1000000;

void BM_CreateDestroy_Engine(benchmark::State& state)
{
    RegisterBenchClasses();
    std::vector<Object*> objects(kCreateCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCreateCount; ++i)
            objects[i] = Object::Produce(kClassIDTransform, 0, kMemBaseObject, kCreateObjectDefault);
        for (int i = 0; i < kCreateCount; ++i)
            DestroySingleObject(objects[i]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCreateCount);
}

void BM_CreateDestroy_NewDelete(benchmark::State& state)
{
    std::vector<PlainObject*> objects(kCreateCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCreateCount; ++i)
            objects[i] = new PlainObject();
        for (int i = 0; i < kCreateCount; ++i)
            delete objects[i];
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCreateCount);
}

// The ids of the 1M live objects, shuffled so lookups do not walk memory in order.
std::vector<int>& LookupIDs()
{
    static std::vector<int> s_IDs;
    return s_IDs;
}

void BM_IDToPointer_Engine(benchmark::State& state)
{
    RegisterBenchClasses();
    std::vector<int>& ids = LookupIDs();
    if (ids.empty())
    {
        for (int i = 0; i < kLookupMapSize; ++i)
            ids.push_back(Object::Produce(kClassIDTransform, 0, kMemBaseObject, kCreateObjectDefault)->GetInstanceID());
        std::shuffle(ids.begin(), ids.end(), std::mt19937(11));
    }
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::IDToPointer(ids[next]));
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}

void BM_IDToPointer_UnorderedMap(benchmark::State& state)
{
    static std::unordered_map<int, Object*> s_Map;
    std::vector<int>& ids = LookupIDs();
    if (s_Map.empty())
    {
        for (int id : ids)
            s_Map[id] = Object::IDToPointer(id);
    }
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_Map.find(ids[next])->second);
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}

void OnSceneWasLoaded(void* receiver, int, MessageData& data)
{
    static_cast<BenchTransform*>(receiver)->m_Payload += data.GetData<int>();
}

void BM_MessageDispatch_Engine(benchmark::State& state)
{
    static MessageHandler s_Handler;
    static BenchTransform* s_Receiver = nullptr;
    if (s_Receiver == nullptr)
    {
        RegisterBenchClasses();
        s_Handler.InitializeMessageIdentifiers();
        MessageForwarders forwarders(kMaxClassID);
        forwarders[kClassIDTransform].RegisterMessageCallback(
            kSceneWasLoaded.messageID, &OnSceneWasLoaded, MessageIdentifier::kIntParameter);
        s_Handler.Initialize(forwarders);
        s_Receiver
            = static_cast<BenchTransform*>(Object::Produce(kClassIDTransform, 0, kMemBaseObject, kCreateObjectDefault));
    }
    MessageData data;
    data.SetData(1, MessageIdentifier::kIntParameter);
    const int messageID = kSceneWasLoaded.messageID;
    for (auto _ : state)
    {
        const int classID = s_Receiver->GetClassID();
        if (s_Handler.HasMessageCallback(classID, messageID))
            s_Handler.HandleMessage(s_Receiver, classID, messageID, data);
    }
    benchmark::DoNotOptimize(s_Receiver->m_Payload);
}

void BM_MessageDispatch_VirtualCall(benchmark::State& state)
{
    PlainObject plain;
    PlainObject* volatile receiver = &plain;
    for (auto _ : state)
        receiver->OnMessage(1);
    benchmark::DoNotOptimize(plain.m_Payload);
}

BENCHMARK(BM_CreateDestroy_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateDestroy_NewDelete)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IDToPointer_Engine);
BENCHMARK(BM_IDToPointer_UnorderedMap);
BENCHMARK(BM_MessageDispatch_Engine);
BENCHMARK(BM_MessageDispatch_VirtualCall);

// One ratio line per engine benchmark against its reference.
void PrintRatios(const RatioReporter& reporter)
{
    const char* pairs[][4] = { { "create/destroy", "BM_CreateDestroy_Engine", "BM_CreateDestroy_NewDelete",
                                   "new and delete alone: no id given, registered or freed" },
        { "IDToPointer", "BM_IDToPointer_Engine", "BM_IDToPointer_UnorderedMap", nullptr },
        { "message", "BM_MessageDispatch_Engine", "BM_MessageDispatch_VirtualCall", nullptr } };
    printf("\nengine time / reference time\n");
    for (const auto& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[1], pair[2], ratio))
            printf("  %-15s %s  (reference %s)%s\n", pair[0], ratio.Text().c_str(), pair[2] + 3,
                ReferenceDiffers(pair[3]).c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
