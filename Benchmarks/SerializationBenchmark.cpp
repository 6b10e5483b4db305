// Reading objects back from a serialized file made by the writer, against memcpy of the same bytes.
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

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

void Prepare()
{
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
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
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
