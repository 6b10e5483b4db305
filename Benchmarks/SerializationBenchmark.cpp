// Reading objects back from a serialized file made by the writer, against memcpy of the same bytes.
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/ControllerTransfer.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Tools/DataWriter/MeshFixtures.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
struct SmallObject
{
    DECLARE_SERIALIZE(SmallObject)
    int m_A = 1;
    float m_B = 2;
    long long m_C = 3;
    VeltoStr m_Name = "small";
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_A, "m_A");
        transfer.Transfer(m_B, "m_B");
        transfer.Transfer(m_C, "m_C");
        transfer.Transfer(m_Name, "m_Name");
    }
};

struct BigArray
{
    DECLARE_SERIALIZE(BigArray)
    std::vector<int> m_Data;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Data, "m_Data");
    }
};

// The running class has gained a field: its tree no longer matches the stored one, so the file
// reader takes the safe reader, which finds m_Data by name.
struct BigArrayGrown
{
    DECLARE_SERIALIZE(BigArray)
    std::vector<int> m_Data;
    int m_Added = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Data, "m_Data");
        transfer.Transfer(m_Added, "m_Added");
    }
};

const size_t kArrayBytes = 64 * 1024 * 1024;

void Prepare()
{
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    if (SafeBinaryRead::GetConverterCount() == 0)
        InitializeStdConverters();
}

// One 64 MiB int array in a file of the given byte order.
SerializedFile* OpenArrayFile(dynamic_array<uint8_t>& bytes, bool bigEndian)
{
    BigArray array;
    array.m_Data.resize(kArrayBytes / 4, 7);
    SerializedFileWriter writer(kSerializedFileMaxVersion, bigEndian);
    writer.AddObject(1, 1002, array, "BigArray");
    bytes = writer.Build();
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    if (file->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(bytes), 0) != 0)
        return nullptr;
    return file;
}

// Reads the array again and again into one object, so the pages of its storage are already
// mapped: this measures the reader itself, which memcpy bounds.
template<typename Target>
void ReadArrayIntoWarmObject(benchmark::State& state, bool bigEndian)
{
    Prepare();
    dynamic_array<uint8_t> bytes;
    SerializedFile* file = OpenArrayFile(bytes, bigEndian);
    if (file == nullptr)
    {
        state.SkipWithError("file did not open");
        return;
    }
    Target read;
    file->ReadObject(1, read, "BigArray");
    for (auto _ : state)
    {
        file->ReadObject(1, read, "BigArray");
        benchmark::DoNotOptimize(read.m_Data.data());
    }
    if (read.m_Data.size() != kArrayBytes / 4 || read.m_Data[12345] != 7)
        state.SkipWithError("array read wrongly");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kArrayBytes));
    file->Release();
}

void BM_ReadSmallObjects(benchmark::State& state)
{
    Prepare();
    const int count = 100000;
    SerializedFileWriter writer;
    SmallObject object;
    for (int i = 1; i <= count; ++i)
        writer.AddObject(i, 1001, object, "SmallObject");
    const dynamic_array<uint8_t> bytes = writer.Build();
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    if (file->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(bytes), 0) != 0)
        state.SkipWithError("file did not open");
    for (auto _ : state)
    {
        for (int i = 1; i <= count; ++i)
        {
            SmallObject read;
            file->ReadObject(i, read, "SmallObject");
            benchmark::DoNotOptimize(read.m_A);
        }
    }
    state.counters["objects/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * (bytes.size() - 4096));
    file->Release();
}
BENCHMARK(BM_ReadSmallObjects)->Unit(benchmark::kMillisecond);

void BM_ReadLargeArray(benchmark::State& state)
{
    Prepare();
    BigArray array;
    array.m_Data.resize(64 * 1024 * 1024 / 4, 7);
    SerializedFileWriter writer;
    writer.AddObject(1, 1002, array, "BigArray");
    const dynamic_array<uint8_t> bytes = writer.Build();
    array.m_Data.clear();
    array.m_Data.shrink_to_fit();
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    if (file->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(bytes), 0) != 0)
        state.SkipWithError("file did not open");
    for (auto _ : state)
    {
        BigArray read;
        file->ReadObject(1, read, "BigArray");
        benchmark::DoNotOptimize(read.m_Data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64 * 1024 * 1024);
    file->Release();
}
BENCHMARK(BM_ReadLargeArray)->Unit(benchmark::kMillisecond);

void BM_ReadLargeArrayIntoWarmObject(benchmark::State& state)
{
    ReadArrayIntoWarmObject<BigArray>(state, false);
}
BENCHMARK(BM_ReadLargeArrayIntoWarmObject)->Unit(benchmark::kMillisecond);

void BM_ReadLargeArrayBigEndianIntoWarmObject(benchmark::State& state)
{
    ReadArrayIntoWarmObject<BigArray>(state, true);
}
BENCHMARK(BM_ReadLargeArrayBigEndianIntoWarmObject)->Unit(benchmark::kMillisecond);

void BM_ReadLargeArraySafelyIntoWarmObject(benchmark::State& state)
{
    ReadArrayIntoWarmObject<BigArrayGrown>(state, false);
}
BENCHMARK(BM_ReadLargeArraySafelyIntoWarmObject)->Unit(benchmark::kMillisecond);

// The bound of a read into a new object: a fresh array of the same size (whose pages the system
// maps on first touch) filled by memcpy.
void BM_FreshArrayMemcpyBound(benchmark::State& state)
{
    std::vector<uint8_t> source(kArrayBytes, 1);
    for (auto _ : state)
    {
        std::vector<int> destination(kArrayBytes / 4);
        memcpy(destination.data(), source.data(), kArrayBytes);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kArrayBytes));
}
BENCHMARK(BM_FreshArrayMemcpyBound)->Unit(benchmark::kMillisecond);

void BM_MemcpyBound(benchmark::State& state)
{
    std::vector<uint8_t> source(static_cast<size_t>(state.range(0)), 1), destination(source.size());
    for (auto _ : state)
    {
        memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MemcpyBound)->Arg(64 * 1024 * 1024)->Arg(4 * 1024 * 1024)->Unit(benchmark::kMillisecond);

// The bound of a big-endian array read into a warm object: one vectorised pass that copies and
// byte-swaps the 32-bit values, sixteen bytes per step.
void BM_SwappedCopyBound(benchmark::State& state)
{
    std::vector<uint32_t> source(kArrayBytes / 4, 0x01020304u), destination(source.size());
    for (auto _ : state)
    {
        const __m128i* in = reinterpret_cast<const __m128i*>(source.data());
        __m128i* out = reinterpret_cast<__m128i*>(destination.data());
        const size_t vectors = kArrayBytes / 16;
        for (size_t i = 0; i < vectors; ++i)
        {
            __m128i x = _mm_loadu_si128(in + i);
            x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
            _mm_storeu_si128(out + i, _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1));
        }
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kArrayBytes));
}
BENCHMARK(BM_SwappedCopyBound)->Unit(benchmark::kMillisecond);

// ---- meshes: 65,000 vertices with normals, tangents, colours and two texture sets ----

const unsigned kMeshVertices = 65000;

Mesh* NewMesh()
{
    Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(mesh);
    return mesh;
}

// The mesh's stored form, at a compression level.
const dynamic_array<uint8_t>& StoredMesh(int compression)
{
    static dynamic_array<uint8_t> s_Stored[2];
    dynamic_array<uint8_t>& stored = s_Stored[compression != 0 ? 1 : 0];
    if (stored.empty())
    {
        Mesh* mesh = NewMesh();
        MeshFixtures::FillRich(*mesh, kMeshVertices);
        mesh->SetMeshCompression(compression);
        MemoryCacheWriter memory(stored);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection::NoTarget());
        writer.GetCachedWriter().InitWrite(memory);
        mesh->VirtualRedirectTransfer(writer);
        writer.GetCachedWriter().CompleteWriting();
        DestroySingleObject(mesh);
    }
    return stored;
}

void ReadMesh(benchmark::State& state, int compression)
{
    const dynamic_array<uint8_t>& stored = StoredMesh(compression);
    for (auto _ : state)
    {
        Mesh* mesh = NewMesh();
        MemoryCacheReader memory(stored);
        StreamedBinaryRead<false> reader;
        reader.Init(0, kMemBaseObject);
        reader.GetCachedReader().InitRead(memory, 0, stored.size());
        mesh->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(mesh->GetVertexData().GetDataPtr());
        state.PauseTiming();
        DestroySingleObject(mesh);
        state.ResumeTiming();
    }
}

void BM_ReadMesh(benchmark::State& state)
{
    ReadMesh(state, 0);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(StoredMesh(0).size()));
}
BENCHMARK(BM_ReadMesh)->Unit(benchmark::kMillisecond);

void BM_ReadMeshCompressed(benchmark::State& state)
{
    ReadMesh(state, 1);
}
BENCHMARK(BM_ReadMeshCompressed)->Unit(benchmark::kMillisecond);

// The bound of the plain read: its bytes copied into a fresh block.
void BM_MeshMemcpyBound(benchmark::State& state)
{
    const dynamic_array<uint8_t>& stored = StoredMesh(0);
    for (auto _ : state)
    {
        std::vector<uint8_t> destination(stored.size());
        memcpy(destination.data(), stored.data(), stored.size());
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.size()));
}
BENCHMARK(BM_MeshMemcpyBound)->Unit(benchmark::kMillisecond);

// A large controller constant: 16 state machines of 64 states, each state with four conditioned
// transitions and a 1D tree over eight clips, read back from its stream into a fresh arena.
const dynamic_array<uint8_t>& StoredController()
{
    static dynamic_array<uint8_t> stored;
    if (!stored.empty())
        return stored;
    namespace sm = kelvora::statemachine;
    namespace an = kelvora::animation;
    kelvora::memory::ChainedAllocator arena(1 << 20);
    const uint32_t kMachines = 16, kStates = 64, kLeaves = 8;
    std::vector<sm::StateMachineConstant*> machines;
    for (uint32_t m = 0; m < kMachines; ++m)
    {
        std::vector<sm::StateConstant*> states;
        for (uint32_t s = 0; s < kStates; ++s)
        {
            std::vector<sm::TransitionConstant*> transitions;
            for (uint32_t t = 0; t < 4; ++t)
            {
                sm::ConditionConstant* condition = sm::CreateConditionConstant(3, 11, 0.5f, arena);
                transitions.push_back(sm::CreateTransitionConstant(&condition, 1, (s + t + 1) % kStates, 0.25f, 0.0f,
                    0.75f, true, false, 3, true, false, s, t, 0, arena));
            }
            std::vector<uint32_t> children;
            std::vector<float> thresholds;
            std::vector<an::BlendTreeNodeConstant*> nodes(1);
            for (uint32_t l = 0; l < kLeaves; ++l)
            {
                children.push_back(l + 1);
                thresholds.push_back(float(l));
                nodes.push_back(an::CreateBlendTreeNodeConstant(l, 1.0f, false, 0.0f, arena));
            }
            nodes[0] = an::CreateBlendTreeNodeConstant(11, kLeaves, children.data(), thresholds.data(), arena);
            an::BlendTreeConstant* tree = an::CreateBlendTreeConstant(nodes.data(), uint32_t(nodes.size()), arena);
            states.push_back(sm::CreateStateConstant(
                transitions.data(), 4, 1.0f, 0, true, true, false, 0, 0.0f, 0, &tree, 1, s, s, s, 0, true, arena));
        }
        machines.push_back(sm::CreateStateMachineConstant(states.data(), kStates, 0, nullptr, 0, nullptr, 0, 1, arena));
    }
    std::vector<an::LayerConstant*> layers;
    for (uint32_t m = 0; m < kMachines; ++m)
        layers.push_back(an::CreateLayerConstant(m, 0, arena));
    const uint32_t types[] = { kelvora::kFloatType };
    kelvora::ValueArrayConstant* values = kelvora::CreateValueArrayConstant(types, 1, arena);
    an::ControllerConstant* controller = an::CreateControllerConstant(kMachines, layers.data(), kMachines,
        machines.data(), values, kelvora::CreateValueArray(values, arena), 0, arena);
    MemoryCacheWriter memory(stored);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    writer.Transfer(*controller, "Base");
    writer.GetCachedWriter().CompleteWriting();
    return stored;
}

// Reads the stored controller into a fresh constant placed through allocator.
kelvora::animation::ControllerConstant* ReadStoredController(
    const dynamic_array<uint8_t>& stored, kelvora::memory::Allocator& allocator)
{
    kelvora::animation::ControllerConstant* read = allocator.Construct<kelvora::animation::ControllerConstant>(4);
    MemoryCacheReader memory(stored);
    StreamedBinaryRead<false> reader;
    reader.Init(0, kMemDefault);
    reader.SetUserData(&allocator);
    reader.GetCachedReader().InitRead(memory, 0, stored.size());
    reader.Transfer(*read, "Base");
    reader.GetCachedReader().End();
    return read;
}

void BM_ReadControllerConstant(benchmark::State& state)
{
    const dynamic_array<uint8_t>& stored = StoredController();
    for (auto _ : state)
    {
        kelvora::memory::ChainedAllocator arena(64 * 1024);
        arena.Reserve(stored.size() * 2);
        benchmark::DoNotOptimize(ReadStoredController(stored, arena));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.size()));
}
BENCHMARK(BM_ReadControllerConstant)->Unit(benchmark::kMillisecond);

// Passes allocations on, noting the size and alignment of each.
class AllocationRecorder : public kelvora::memory::Allocator
{
public:
    struct Step
    {
        size_t size;
        size_t alignment;
    };

    explicit AllocationRecorder(kelvora::memory::Allocator& target)
        : m_Target(target)
    {
    }
    void* Allocate(size_t size, size_t alignment) override
    {
        m_Steps.push_back(Step { size, alignment });
        return m_Target.Allocate(size, alignment);
    }
    void Deallocate(void* pointer) override { m_Target.Deallocate(pointer); }

    std::vector<Step> m_Steps;

private:
    kelvora::memory::Allocator& m_Target;
};

// The allocations one read of the stored controller makes, in order: one per record and per
// array, as the stored form places them.
const std::vector<AllocationRecorder::Step>& ControllerReadAllocations()
{
    static std::vector<AllocationRecorder::Step> steps;
    if (!steps.empty())
        return steps;
    const dynamic_array<uint8_t>& stored = StoredController();
    kelvora::memory::ChainedAllocator arena(64 * 1024);
    arena.Reserve(stored.size() * 2);
    AllocationRecorder recorder(arena);
    ReadStoredController(stored, recorder);
    steps = recorder.m_Steps;
    return steps;
}

// The floor the stored form sets for any reader of it: every record and array is its own
// allocation through the reader's allocator, and every stored byte lands in one of them. Here the
// read's allocations are made in the same order into the same kind of arena, and the stream is
// copied into them record by record, with no fields, counts or checks. The allocations take the
// reader's own entry into the arena.
void BM_ControllerRecordsFloor(benchmark::State& state)
{
    const dynamic_array<uint8_t>& stored = StoredController();
    const std::vector<AllocationRecorder::Step>& steps = ControllerReadAllocations();
    for (auto _ : state)
    {
        kelvora::memory::ChainedAllocator arena(64 * 1024);
        arena.Reserve(stored.size() * 2);
        kelvora::memory::Allocator& allocator = arena;
        size_t position = 0;
        for (const AllocationRecorder::Step& step : steps)
        {
            void* block = allocator.AllocateInline(step.size, step.alignment);
            const size_t bytes = std::min(step.size, stored.size() - position);
            if (block != nullptr && bytes != 0)
                memcpy(block, stored.data() + position, bytes);
            position += bytes;
            benchmark::DoNotOptimize(block);
        }
        if (position < stored.size())
        {
            void* rest = allocator.AllocateInline(stored.size() - position, 4);
            if (rest != nullptr)
                memcpy(rest, stored.data() + position, stored.size() - position);
            benchmark::DoNotOptimize(rest);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.size()));
}
BENCHMARK(BM_ControllerRecordsFloor)->Unit(benchmark::kMillisecond);

void BM_ControllerMemcpyBound(benchmark::State& state)
{
    const dynamic_array<uint8_t>& stored = StoredController();
    for (auto _ : state)
    {
        std::vector<uint8_t> destination(stored.size());
        memcpy(destination.data(), stored.data(), stored.size());
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.size()));
}
BENCHMARK(BM_ControllerMemcpyBound)->Unit(benchmark::kMillisecond);

void PrintRatios(const RatioReporter& reporter)
{
    const char* const kBound = "BM_MemcpyBound/67108864";
    const RatioLine lines[] = {
        { "BM_ReadLargeArray", "BM_FreshArrayMemcpyBound", "a copy of the bytes: no header, type tree or fields" },
        { "BM_ReadLargeArrayIntoWarmObject", kBound, "a copy of the bytes: no header, type tree or fields" },
        { "BM_ReadLargeArrayBigEndianIntoWarmObject", kBound, "a copy of the bytes: no swap" },
        { "BM_ReadLargeArrayBigEndianIntoWarmObject", "BM_SwappedCopyBound" },
        { "BM_ReadLargeArraySafelyIntoWarmObject", kBound, "a copy of the bytes: no bounds checks" },
        { "BM_ReadMesh", "BM_MeshMemcpyBound", "a copy of the bytes: no fields" },
        { "BM_ReadMeshCompressed", "BM_ReadMesh", "reads the plain form: nothing to decompress" },
    };
    PrintRatioLines(reporter, lines);

    // The controller constant's read has a bound, and a floor the records of its stored form set.
    const double kControllerBound = 20.0;
    RatioSummary controller;
    if (reporter.Ratio("BM_ReadControllerConstant", "BM_ControllerMemcpyBound", controller))
        printf("BM_ReadControllerConstant / BM_ControllerMemcpyBound: %s, %.2f of bound %.1f%s\n",
            controller.Text().c_str(), controller.median / kControllerBound, kControllerBound,
            ReferenceDiffers("a copy of the bytes: no records or offsets").c_str());
    RatioSummary floor;
    if (reporter.Ratio("BM_ControllerRecordsFloor", "BM_ControllerMemcpyBound", floor))
        printf("BM_ControllerRecordsFloor / BM_ControllerMemcpyBound: %s, no bound (the floor: the read's "
               "allocations, one per record and array, and its bytes copied into them)\n",
            floor.Text().c_str());
    RatioSummary overFloor;
    if (reporter.Ratio("BM_ReadControllerConstant", "BM_ControllerRecordsFloor", overFloor))
        printf("BM_ReadControllerConstant / BM_ControllerRecordsFloor: %s, no bound (the read over its floor: "
               "fields and runs of fields, counts checked, sub-records built)\n",
            overFloor.Text().c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
