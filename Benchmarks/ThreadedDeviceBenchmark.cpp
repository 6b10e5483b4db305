// The threaded device on the recording device: a 1,000-draw frame through the threaded client
// beside the same frame on the device itself (main-thread time, and whole-frame time up to the
// render thread's finish), and writing plus reading a mixed command sequence through the command
// stream beside a memcpy of the same bytes. Ratios above 1 mean the threaded path is slower.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
const int kDraws = 1000;

GfxDevice* MakeRecordingDevice(GfxDeviceRenderer renderer, bool flag)
{
    (void)flag;
    return VELTO_NEW(RecordingGfxDevice, kMemGfxDevice)(renderer);
}

struct FrameGeometry
{
    GfxBuffer* vertices;
    GfxBuffer* indices;
    VertexDeclaration* declaration;
};

FrameGeometry MakeGeometry(GfxDevice& device)
{
    FrameGeometry geometry;
    std::vector<uint8_t> vertexBytes(4 * 32, 1);
    const uint16_t indexBytes[6] = { 0, 1, 2, 0, 2, 3 };
    geometry.vertices = device.CreateVertexBuffer();
    device.UpdateBuffer(
        geometry.vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, vertexBytes.size(), vertexBytes.data(), 0);
    geometry.indices = device.CreateIndexBuffer();
    device.UpdateBuffer(geometry.indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 12, indexBytes, 0);
    VertexChannelsInfo channels;
    channels.channels[0].dimension = 3;
    geometry.declaration = device.GetVertexDeclaration(channels);
    return geometry;
}

void DrawFrame(GfxDevice& device, const FrameGeometry& geometry)
{
    device.BeginFrame();
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const VertexStreamSource source = { geometry.vertices, 32 };
    const DrawBuffersRange range = { kPrimitiveTriangles, 0, 6, 0, 0, 4, 1 };
    Matrix4x4f world(Matrix4x4f::kIdentity);
    for (int i = 0; i < kDraws; ++i)
    {
        world[12] = float(i);
        device.SetWorldMatrix(world);
        device.DrawBuffers(geometry.indices, &source, 1, &range, 1, geometry.declaration, ChannelAssigns());
    }
    device.EndFrame();
    device.PresentFrame();
}

// Mode 0: main-thread time; mode 1: until the render thread has finished the frame.
void RunClientFrames(benchmark::State& state, bool waitForRenderThread)
{
    InitializeBuiltinShaderParamNames();
    const GfxDeviceSetupHooks saved = GetGfxDeviceSetupHooks();
    GetGfxDeviceSetupHooks().createRealDevice = MakeRecordingDevice;
    GetGfxDeviceSetupHooks().createClientDevice = nullptr;
    GfxDeviceClient* client
        = static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererOpenGLES20, kGfxCreateThreaded));
    RecordingGfxDevice& real = static_cast<RecordingGfxDevice&>(*client->GetRealDevice());
    const FrameGeometry geometry = MakeGeometry(*client);
    for (auto _ : state)
    {
        DrawFrame(*client, geometry);
        if (waitForRenderThread)
            client->FinishRendering();
        state.PauseTiming();
        client->FinishRendering();
        real.ClearCalls();
        state.ResumeTiming();
    }
    client->DeleteBuffer(geometry.vertices);
    client->DeleteBuffer(geometry.indices);
    VELTO_DELETE(client, kMemGfxDevice);
    GetGfxDeviceSetupHooks() = saved;
    SetGfxThreadingMode(kGfxThreadingModeDirect);
}

void BM_Frame_ThreadedMainThread(benchmark::State& state)
{
    RunClientFrames(state, false);
}

void BM_Frame_ThreadedWhole(benchmark::State& state)
{
    RunClientFrames(state, true);
}

void BM_Frame_Direct(benchmark::State& state)
{
    RecordingGfxDevice device;
    const FrameGeometry geometry = MakeGeometry(device);
    for (auto _ : state)
    {
        DrawFrame(device, geometry);
        state.PauseTiming();
        device.ClearCalls();
        state.ResumeTiming();
    }
    device.DeleteBuffer(geometry.vertices);
    device.DeleteBuffer(geometry.indices);
}

// A mixed sequence of fixed-size commands, written and read back through a growable stream.
void WriteMixed(ThreadedStreamBuffer& stream)
{
    const Matrix4x4f matrix(Matrix4x4f::kIdentity);
    for (int i = 0; i < kDraws; ++i)
    {
        gfxcmd::Write<kGfxCmd_SetWorldMatrix>(stream, matrix);
        gfxcmd::Write<kGfxCmd_SetViewport>(stream, RectT<int>(0, 0, 640, 480));
        gfxcmd::Write<kGfxCmd_SetWireframe>(stream, uint32_t(i & 1));
        gfxcmd::Write<kGfxCmd_Clear>(stream, GfxCmdClear { 7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0 });
    }
    // The reader sees what the writer published; unpublished pieces read as missing (and log).
    stream.WriteSubmitData();
}

void ReadMixed(ThreadedStreamBuffer& stream, uint64_t& sum)
{
    for (int i = 0; i < kDraws; ++i)
    {
        sum += gfxcmd::ReadPiece<uint32_t>(stream);
        sum += uint64_t(std::get<0>(gfxcmd::Read<kGfxCmd_SetWorldMatrix>(stream))[0]);
        sum += gfxcmd::ReadPiece<uint32_t>(stream);
        sum += std::get<0>(gfxcmd::Read<kGfxCmd_SetViewport>(stream)).width;
        sum += gfxcmd::ReadPiece<uint32_t>(stream);
        sum += std::get<0>(gfxcmd::Read<kGfxCmd_SetWireframe>(stream));
        sum += gfxcmd::ReadPiece<uint32_t>(stream);
        sum += std::get<0>(gfxcmd::Read<kGfxCmd_Clear>(stream)).flags;
    }
}

void BM_CommandStream_Engine(benchmark::State& state)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0);
    WriteMixed(stream);
    const size_t bytes = stream.GetCurrentSize();
    for (auto _ : state)
    {
        stream.ResetGrowable();
        WriteMixed(stream);
        uint64_t sum = 0;
        ReadMixed(stream, sum);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_CommandStream_Memcpy(benchmark::State& state)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0);
    WriteMixed(stream);
    const size_t bytes = stream.GetCurrentSize();
    std::vector<uint8_t> source(stream.GetBuffer(), stream.GetBuffer() + bytes);
    std::vector<uint8_t> middle(bytes);
    std::vector<uint8_t> destination(bytes);
    for (auto _ : state)
    {
        memcpy(middle.data(), source.data(), bytes);
        memcpy(destination.data(), middle.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

BENCHMARK(BM_Frame_ThreadedMainThread);
BENCHMARK(BM_Frame_ThreadedWhole);
BENCHMARK(BM_Frame_Direct);
BENCHMARK(BM_CommandStream_Engine);
BENCHMARK(BM_CommandStream_Memcpy);

void PrintRatios(const RatioReporter& reporter)
{
    const char* pairs[][4] = { { "frame, main thread", "BM_Frame_ThreadedMainThread", "BM_Frame_Direct", nullptr },
        { "frame, whole", "BM_Frame_ThreadedWhole", "BM_Frame_Direct", nullptr },
        { "command stream", "BM_CommandStream_Engine", "BM_CommandStream_Memcpy",
            "a copy of the bytes: no commands written or read" } };
    printf("\nthreaded time / reference time\n");
    for (const auto& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[1], pair[2], ratio))
            printf("  %-20s %s  (reference %s)%s\n", pair[0], ratio.Text().c_str(), pair[2] + 3,
                ReferenceDiffers(pair[3]).c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    // Shader property names wait for the runtime's start-up until the memory manager runs.
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
