// The 1,000-draw frame on the OpenGL ES device (llvmpipe, headless) through the threaded device
// client, with the device on the render thread, beside the same frame on the device itself:
// main-thread time (until the frame is queued) and whole-frame time (until the render thread has
// finished it). Ratios above 1 mean the threaded path is slower.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Tests/Runtime/GfxDevice/opengles/ThousandDrawSceneGLES.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
GfxDevice* MakeDevice(GfxDeviceRenderer renderer, bool flag)
{
    (void)renderer, (void)flag;
    GfxDeviceGLES* device = VELTO_NEW(GfxDeviceGLES, kMemGfxDevice)();
    if (!device->Init(kGfxLevelES3))
    {
        VELTO_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

void StartEngine()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    setenv("EGL_PLATFORM", "surfaceless", 0);
    InitializeBuiltinShaderParamNames();
    TextureIdMap::Initialize();
    GetGfxDeviceSetupHooks().createRealDevice = MakeDevice;
    GetGfxDeviceSetupHooks().createClientDevice = nullptr;
}

void RunFrames(benchmark::State& state, bool threaded, bool waitForRenderThread)
{
    StartEngine();
    GfxDevice* device = threaded ? CreateClientGfxDevice(kGfxRendererOpenGLES20, kGfxCreateThreaded)
                                 : CreateRealGfxDevice(kGfxRendererOpenGLES20, false);
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    SetGfxDevice(device);
    if (!threaded)
        SetRealGfxDevice(device);
    {
        ThousandDrawSceneGLES scene(*device);
        for (auto _ : state)
        {
            scene.Draw(threaded ? ThousandDrawSceneGLES::kThroughClient : ThousandDrawSceneGLES::kPrepared, 1280, 720);
            if (waitForRenderThread)
                device->FinishRendering();
            state.PauseTiming();
            device->FinishRendering();
            state.ResumeTiming();
        }
    }
    SetGfxDevice(nullptr);
    if (!threaded)
        SetRealGfxDevice(nullptr);
    VELTO_DELETE(device, kMemGfxDevice);
    SetGfxThreadingMode(kGfxThreadingModeDirect);
}

void BM_GLESFrame_ThreadedMainThread(benchmark::State& state)
{
    RunFrames(state, true, false);
}

void BM_GLESFrame_ThreadedWhole(benchmark::State& state)
{
    RunFrames(state, true, true);
}

void BM_GLESFrame_DirectMainThread(benchmark::State& state)
{
    RunFrames(state, false, false);
}

void BM_GLESFrame_DirectWhole(benchmark::State& state)
{
    RunFrames(state, false, true);
}

BENCHMARK(BM_GLESFrame_ThreadedMainThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GLESFrame_ThreadedWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GLESFrame_DirectMainThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GLESFrame_DirectWhole)->Unit(benchmark::kMillisecond);

void PrintRatios(const RatioReporter& reporter)
{
    const RatioLine lines[] = { { "BM_GLESFrame_ThreadedMainThread", "BM_GLESFrame_DirectMainThread" },
        { "BM_GLESFrame_ThreadedWhole", "BM_GLESFrame_DirectWhole" } };
    printf("\nthreaded time / direct time\n");
    PrintRatioLines(reporter, lines);
}
} // namespace

int main(int argc, char** argv)
{
    // Shader property names wait for the runtime's start-up until the memory manager runs.
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
