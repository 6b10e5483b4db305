// The graphics device core on the recording device: the dynamic vertex buffer path (get a chunk,
// write 64 KiB of vertices, release, draw) beside a memcpy of the same bytes; preparing the
// parameter buffer of a 20-parameter program beside a hand-written loop doing the same work: each
// parameter's property looked up in a flat array of the sheet's values sorted by property, then
// its values copied;
// texture-id look-ups beside std::unordered_map. Ratios above 1 mean the engine is slower.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const unsigned kStride = 32;
const unsigned kVertexBytes = 64u << 10;
const unsigned kVertexCount = kVertexBytes / kStride;

std::vector<uint8_t>& SourceVertices()
{
    static std::vector<uint8_t> s_Bytes(kVertexBytes, 0x5A);
    return s_Bytes;
}

void BM_DynamicVBO_Engine(benchmark::State& state)
{
    RecordingGfxDevice device;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    DynamicVBO& vbo = device.GetDynamicVBO();
    const std::vector<uint8_t>& source = SourceVertices();
    for (auto _ : state)
    {
        DynamicVBOChunkHandle handle;
        vbo.GetChunk(kStride, kVertexCount, 0, kPrimitiveTriangles, &handle);
        memcpy(handle.vertexData, source.data(), kVertexBytes);
        vbo.ReleaseChunk(handle, kVertexCount, 0);
        vbo.DrawChunk(handle, channels, 1u << kShaderChannelVertex, nullptr);
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        device.ClearCalls();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kVertexBytes);
}

void BM_DynamicVBO_Memcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& source = SourceVertices();
    std::vector<uint8_t> destination(kVertexBytes);
    for (auto _ : state)
    {
        memcpy(destination.data(), source.data(), kVertexBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kVertexBytes);
}

const int kParameterCount = 20;

struct ProgramFixture
{
    GpuProgramParameters params;
    ShaderPropertySheet sheet;
    std::vector<Vector4f> values;

    ProgramFixture()
    {
        InitializeBuiltinShaderParamNames();
        for (int i = 0; i < kParameterCount; ++i)
        {
            const std::string name = "_BenchParam" + std::to_string(i);
            params.AddVectorParam(i, kShaderParamFloat, 4, name.c_str(), -1, nullptr);
            sheet.SetVector(RavidoDev::FastPropertyName(name.c_str()), Vector4f(float(i), 1, 2, 3));
            values.push_back(Vector4f(float(i), 1, 2, 3));
        }
        params.MakeReady();
    }
};

void BM_PrepareValues_Engine(benchmark::State& state)
{
    ProgramFixture fixture;
    GpuParameterBuffer buffer;
    for (auto _ : state)
    {
        buffer.clear();
        fixture.params.PrepareValues(&fixture.sheet, nullptr, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
}

struct FlatProperty
{
    int32_t name;
    Vector4f value;
};

// The same bytes written by a loop that knows the layout, finding each value by its property in a
// flat sorted array, as the engine finds it in the sheet.
void BM_PrepareValues_HandWritten(benchmark::State& state)
{
    ProgramFixture fixture;
    std::vector<int32_t> parameterNames;
    std::vector<FlatProperty> properties;
    for (int i = 0; i < kParameterCount; ++i)
    {
        const std::string name = "_BenchParam" + std::to_string(i);
        parameterNames.push_back(RavidoDev::FastPropertyName(name.c_str()).index);
        properties.push_back(FlatProperty { parameterNames.back(), fixture.values[i] });
    }
    std::sort(properties.begin(), properties.end(),
        [](const FlatProperty& a, const FlatProperty& b) { return a.name < b.name; });
    std::vector<uint8_t> buffer;
    for (auto _ : state)
    {
        buffer.resize(kParameterCount * 20 + 12);
        uint8_t* out = buffer.data();
        for (int i = 0; i < kParameterCount; ++i)
        {
            const int32_t name = parameterNames[i];
            const auto found = std::lower_bound(properties.begin(), properties.end(), name,
                [](const FlatProperty& property, int32_t key) { return property.name < key; });
            if (found == properties.end() || found->name != name)
                continue;
            memcpy(out, &i, 4);
            memcpy(out + 4, &found->value, 16);
            out += 20;
        }
        const int32_t tail[3] = { -1, 0, -1 };
        memcpy(out, tail, sizeof(tail));
        benchmark::DoNotOptimize(buffer.data());
    }
}

const int kTextureCount = 4096;

void BM_TextureIdMap_Engine(benchmark::State& state)
{
    TextureIdMap::Initialize();
    for (int i = 0; i < kTextureCount; ++i)
        TextureIdMap::UpdateTexture(TextureID(11 + i), intptr_t(i) * 64);
    for (auto _ : state)
    {
        intptr_t sum = 0;
        for (int i = 0; i < kTextureCount; ++i)
            sum += TextureIdMap::QueryNativeTexture(TextureID(11 + i));
        benchmark::DoNotOptimize(sum);
    }
    TextureIdMap::Cleanup();
}

void BM_TextureIdMap_UnorderedMap(benchmark::State& state)
{
    std::unordered_map<TextureID, intptr_t> map;
    for (int i = 0; i < kTextureCount; ++i)
        map[TextureID(11 + i)] = intptr_t(i) * 64;
    for (auto _ : state)
    {
        intptr_t sum = 0;
        for (int i = 0; i < kTextureCount; ++i)
        {
            auto found = map.find(TextureID(11 + i));
            sum += found != map.end() ? found->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Geometry jobs: 64 jobs of 256 vertices each fill one dynamic chunk, against one loop writing
// the same vertices into plain memory.
const unsigned kGeometryJobs = 64;
const unsigned kJobVertices = 256;

void FillVertices(GeometryJobData* data)
{
    float* out = static_cast<float*>(data->vertexData);
    for (unsigned i = 0; i < data->vertexQuantity * 8; ++i)
        out[i] = static_cast<float>(i);
}

void BM_GeometryJobs_Engine(benchmark::State& state)
{
    RecordingGfxDevice device;
    std::vector<GeometryJobData> data(kGeometryJobs);
    std::vector<GeometryJobInstruction> instructions(kGeometryJobs);
    for (auto _ : state)
    {
        const UniqueSmallID fence = device.GetGeometryJobFences().CreateID();
        for (unsigned i = 0; i < kGeometryJobs; ++i)
        {
            instructions[i] = GeometryJobInstruction();
            instructions[i].fence = fence;
            instructions[i].data = &data[i];
            instructions[i].vertexStride = kStride;
            instructions[i].vertexCount = kJobVertices;
        }
        DynamicVBOChunkHandle handle;
        device.ScheduleDynamicVBOGeometryJobsInternal(
            FillVertices, instructions.data(), kGeometryJobs, kPrimitiveTriangles, &handle);
        device.PutGeometryJobFence(fence);
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        device.ClearCalls();
        benchmark::ClobberMemory();
    }
}

void BM_GeometryJobs_OneThread(benchmark::State& state)
{
    std::vector<uint8_t> destination(kGeometryJobs * kJobVertices * kStride);
    for (auto _ : state)
    {
        for (unsigned i = 0; i < kGeometryJobs; ++i)
        {
            GeometryJobData data = { destination.data() + i * kJobVertices * kStride, nullptr, kJobVertices, 0 };
            FillVertices(&data);
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_DynamicVBO_Engine);
BENCHMARK(BM_DynamicVBO_Memcpy);
BENCHMARK(BM_PrepareValues_Engine);
BENCHMARK(BM_PrepareValues_HandWritten);
BENCHMARK(BM_TextureIdMap_Engine);
BENCHMARK(BM_TextureIdMap_UnorderedMap);
BENCHMARK(BM_GeometryJobs_Engine);
BENCHMARK(BM_GeometryJobs_OneThread);

void PrintRatios(const RatioReporter& reporter)
{
    const char* pairs[][3] = { { "dynamic VBO", "BM_DynamicVBO_Engine", "BM_DynamicVBO_Memcpy" },
        { "PrepareValues", "BM_PrepareValues_Engine", "BM_PrepareValues_HandWritten" },
        { "TextureIdMap", "BM_TextureIdMap_Engine", "BM_TextureIdMap_UnorderedMap" },
        { "geometry jobs", "BM_GeometryJobs_Engine", "BM_GeometryJobs_OneThread" } };
    printf("\nengine time / reference time\n");
    for (const auto& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[1], pair[2], ratio))
            printf("  %-14s %s  (reference %s)\n", pair[0], ratio.Text().c_str(), pair[2] + 3);
    }
}
} // namespace

int main(int argc, char** argv)
{
    RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    return 0;
}
