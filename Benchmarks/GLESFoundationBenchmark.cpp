// The OpenGL ES gateway on the system's driver (llvmpipe, headless, OpenGL ES 3.0 level):
// 1,000,000 state-setting calls, half of them repeating the state just set, through the ApiGLES
// wrappers beside the same calls made straight to GL; and buffers taken from and given back to
// the buffer manager beside two references: glGenBuffers + glBufferData + glDeleteBuffers (what
// the pool saves), and a raw GL loop that reuses buffers too, keeping its free ones with their
// sizes in a plain list and making a name and storage only when none is free (what a renderer
// would write by hand). Ratios above 1 mean the engine is slower than its reference.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/GLESBenchmarkDevice.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
// Each step makes four changes and repeats each once: 8 calls.
const int kStateSteps = 1000000 / 8;
const int kBufferCycles = 1000;
const int kBufferSize = 4096;

ApiGLES* Api(benchmark::State& state)
{
    GfxDeviceGLES* device = GLESBenchmarkDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return nullptr;
    }
    return &device->GetApi();
}

struct StateObjects
{
    unsigned textures[2] = {};
    unsigned buffers[2] = {};
};

StateObjects MakeStateObjects(ApiGLES& api)
{
    StateObjects objects;
    api.glGenTextures(2, objects.textures);
    api.glGenBuffers(2, objects.buffers);
    return objects;
}

void DeleteStateObjects(ApiGLES& api, StateObjects& objects)
{
    api.glBindTexture(GL_TEXTURE_2D, 0);
    api.glBindBuffer(GL_ARRAY_BUFFER, 0);
    api.glDeleteTextures(2, objects.textures);
    api.glDeleteBuffers(2, objects.buffers);
    // The device's shadow no longer matches what GL holds.
    GLESBenchmarkDevice()->InvalidateState();
}

void BM_State_ApiGLES(benchmark::State& state)
{
    ApiGLES* api = Api(state);
    if (api == nullptr)
        return;
    StateObjects objects = MakeStateObjects(*api);
    GLESBenchmarkDevice()->InvalidateState();
    for (auto _ : state)
    {
        for (int step = 0; step < kStateSteps; ++step)
        {
            const int which = step & 1;
            for (int repeat = 0; repeat < 2; ++repeat)
            {
                api->ActiveTextureUnit(which);
                api->BindTexture(objects.textures[which], kTexDim2D);
                if (which != 0)
                    api->Enable(gl::kBlend);
                else
                    api->Disable(gl::kBlend);
                api->BindArrayBuffer(objects.buffers[which]);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kStateSteps * 8);
    DeleteStateObjects(*api, objects);
}
BENCHMARK(BM_State_ApiGLES)->Unit(benchmark::kMillisecond);

void BM_State_DirectGL(benchmark::State& state)
{
    ApiGLES* api = Api(state);
    if (api == nullptr)
        return;
    StateObjects objects = MakeStateObjects(*api);
    for (auto _ : state)
    {
        for (int step = 0; step < kStateSteps; ++step)
        {
            const int which = step & 1;
            for (int repeat = 0; repeat < 2; ++repeat)
            {
                api->glActiveTexture(GL_TEXTURE0 + which);
                api->glBindTexture(GL_TEXTURE_2D, objects.textures[which]);
                if (which != 0)
                    api->glEnable(GL_BLEND);
                else
                    api->glDisable(GL_BLEND);
                api->glBindBuffer(GL_ARRAY_BUFFER, objects.buffers[which]);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kStateSteps * 8);
    DeleteStateObjects(*api, objects);
}
BENCHMARK(BM_State_DirectGL)->Unit(benchmark::kMillisecond);

void BM_Buffers_Manager(benchmark::State& state)
{
    if (Api(state) == nullptr)
        return;
    BufferManagerGLES& manager = GetBufferManagerGLES();
    for (auto _ : state)
    {
        for (int cycle = 0; cycle < kBufferCycles; ++cycle)
        {
            DataBufferGLES* buffer = manager.AcquireBuffer(kBufferSize, DataBufferGLES::kUsageDynamicVertex, false);
            buffer->EnsureStorage(kBufferSize);
            benchmark::DoNotOptimize(buffer->GetBuffer());
            buffer->Release();
        }
    }
    state.SetItemsProcessed(state.iterations() * kBufferCycles);
    manager.Clear();
}
BENCHMARK(BM_Buffers_Manager)->Unit(benchmark::kMicrosecond);

void BM_Buffers_GenDataDelete(benchmark::State& state)
{
    ApiGLES* api = Api(state);
    if (api == nullptr)
        return;
    for (auto _ : state)
    {
        for (int cycle = 0; cycle < kBufferCycles; ++cycle)
        {
            GLuint buffer = 0;
            api->glGenBuffers(1, &buffer);
            api->glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
            api->glBufferData(GL_COPY_WRITE_BUFFER, kBufferSize, nullptr, GL_DYNAMIC_DRAW);
            benchmark::DoNotOptimize(buffer);
            api->glDeleteBuffers(1, &buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBufferCycles);
    GLESBenchmarkDevice()->InvalidateState();
}
BENCHMARK(BM_Buffers_GenDataDelete)->Unit(benchmark::kMicrosecond);

// A free GL buffer of the hand-written pool.
struct FreeBuffer
{
    GLuint name;
    int size;
};

// The first free buffer large enough, or a new name with storage of the size.
FreeBuffer TakeRawBuffer(ApiGLES& api, std::vector<FreeBuffer>& freeBuffers, int size)
{
    for (size_t i = 0; i < freeBuffers.size(); ++i)
    {
        if (freeBuffers[i].size >= size)
        {
            const FreeBuffer found = freeBuffers[i];
            freeBuffers[i] = freeBuffers.back();
            freeBuffers.pop_back();
            return found;
        }
    }
    FreeBuffer made = { 0, size };
    api.glGenBuffers(1, &made.name);
    api.glBindBuffer(GL_COPY_WRITE_BUFFER, made.name);
    api.glBufferData(GL_COPY_WRITE_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    return made;
}

void BM_Buffers_RawReuse(benchmark::State& state)
{
    ApiGLES* api = Api(state);
    if (api == nullptr)
        return;
    std::vector<FreeBuffer> freeBuffers;
    for (auto _ : state)
    {
        for (int cycle = 0; cycle < kBufferCycles; ++cycle)
        {
            const FreeBuffer buffer = TakeRawBuffer(*api, freeBuffers, kBufferSize);
            benchmark::DoNotOptimize(buffer.name);
            freeBuffers.push_back(buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBufferCycles);
    for (const FreeBuffer& buffer : freeBuffers)
        api->glDeleteBuffers(1, &buffer.name);
    GLESBenchmarkDevice()->InvalidateState();
}
BENCHMARK(BM_Buffers_RawReuse)->Unit(benchmark::kMicrosecond);

void PrintRatios(const RatioReporter& reporter)
{
    const RatioLine lines[] = { { "BM_State_ApiGLES", "BM_State_DirectGL" },
        { "BM_Buffers_Manager", "BM_Buffers_GenDataDelete",
            "makes and deletes a buffer each time: what the pool saves" },
        { "BM_Buffers_Manager", "BM_Buffers_RawReuse",
            "keeps no record of the frames in which the GPU may still read a buffer, which the pool checks before "
            "reusing one" } };
    printf("\nmeasured time / reference time\n");
    PrintRatioLines(reporter, lines);
}
} // namespace

int main(int argc, char** argv)
{
    // Shader property names wait for the runtime's start-up until the memory manager runs.
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
