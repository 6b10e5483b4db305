// The OpenGL ES device on the system's driver (llvmpipe, headless, OpenGL ES 3.0 level): one frame of 1,000 draws of a
// small mesh, each with a changed constant, through GfxDeviceGLES beside a hand-written GL loop
// doing the same GL work (one program, one buffer, a uniform and a draw per mesh); and making a
// program from the binary cache beside compiling it from source. Ratios above 1 mean the engine
// is slower than its reference.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/GLESBenchmarkDevice.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ShaderCacheGLES.h"
#include "Tests/Helpers/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const int kDraws = 1000;

const char kSource[] = "#ifdef VERTEX\n"
                       "attribute vec4 _glesVertex;\n"
                       "uniform highp vec4 _Offset;\n"
                       "void main() { gl_Position = _glesVertex + _Offset; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n"
                       "#endif\n";

const float kTriangle[] = { -0.1f, -0.1f, 0, 0, 0.1f, 0, 0.1f, -0.1f, 0 };

GfxDeviceGLES* Device()
{
    return GLESBenchmarkDevice();
}

struct DrawScene
{
    CreateGpuProgramOutput output;
    std::unique_ptr<GlslGpuProgramGLES> program;
    GfxBuffer* buffer = nullptr;
    VertexDeclaration* declaration = nullptr;
    uint32_t offsetIndex = 0;
};

DrawScene& Scene()
{
    static DrawScene s_Scene;
    if (s_Scene.program == nullptr)
    {
        GfxDeviceGLES& device = *Device();
        s_Scene.program.reset(new GlslGpuProgramGLES(kShaderGpuProgramGLES, kSource, s_Scene.output));
        s_Scene.buffer = device.CreateVertexBuffer();
        device.UpdateBuffer(
            s_Scene.buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(kTriangle), kTriangle, 0);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = { 0, 0, 0, 3 };
        s_Scene.declaration = device.GetVertexDeclaration(layout);
        const GpuProgramParameters::ValueParameterArray& values = s_Scene.output.GetParams()->GetValueParams();
        for (uint32_t i = 0; i < values.size(); ++i)
        {
            if (strcmp(values[i].name.GetName(), "_Offset") == 0)
                s_Scene.offsetIndex = i;
        }
    }
    return s_Scene;
}

void BM_Frame_Device(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    DrawScene& scene = Scene();
    const VertexStreamSource stream = { scene.buffer, 12 };
    DrawBuffersRange range = {};
    range.topology = kPrimitiveTriangles;
    range.vertexCount = 3;
    range.instanceCount = 1;
    // A prepared parameter buffer: the offset, then no textures and no buffers.
    struct Buffer
    {
        int32_t index;
        float offset[4];
        int32_t end;
        int32_t textures;
        int32_t buffers;
    } parameters = { static_cast<int32_t>(scene.offsetIndex), { 0, 0, 0, 0 }, -1, 0, -1 };
    GpuProgram* programs[kShaderTypeCount] = { nullptr, scene.program.get() };
    const GpuProgramParameters* params[kShaderTypeCount] = { nullptr, scene.output.GetParams() };
    const uint8_t* buffers[kShaderTypeCount] = { nullptr, reinterpret_cast<const uint8_t*>(&parameters) };
    for (auto _ : state)
    {
        device->BeginFrame();
        device->SetViewport(RectT<int>(0, 0, 1280, 720));
        device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        for (int draw = 0; draw < kDraws; ++draw)
        {
            parameters.offset[0] = static_cast<float>(draw % 100) / 100.0f - 0.5f;
            parameters.offset[1] = static_cast<float>(draw / 100) / 10.0f - 0.5f;
            device->SetShadersThreadable(programs, params, buffers);
            device->DrawBuffers(nullptr, &stream, 1, &range, 1, scene.declaration, *scene.output.GetChannelAssigns());
        }
        device->EndFrame();
        device->FinishRendering();
    }
}
BENCHMARK(BM_Frame_Device)->Unit(benchmark::kMillisecond);

void BM_Frame_HandWrittenGL(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    DrawScene& scene = Scene();
    ApiGLES& gl = device->GetApi();
    const GLuint program = scene.program->GetGLProgram();
    const GLint offset = gl.glGetUniformLocation(program, "_Offset");
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof(kTriangle), kTriangle, GL_STATIC_DRAW);
    for (auto _ : state)
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glViewport(0, 0, 1280, 720);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glUseProgram(program);
        for (int draw = 0; draw < kDraws; ++draw)
        {
            const float value[4] = { static_cast<float>(draw % 100) / 100.0f - 0.5f,
                static_cast<float>(draw / 100) / 10.0f - 0.5f, 0, 0 };
            gl.glUniform4fv(offset, 1, value);
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
            gl.glEnableVertexAttribArray(0);
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
            gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        gl.glFinish();
    }
    gl.glDeleteBuffers(1, &buffer);
    // The device's view of GL is stale now.
    device->InvalidateState();
}
BENCHMARK(BM_Frame_HandWrittenGL)->Unit(benchmark::kMillisecond);

void MakePrograms(benchmark::State& state, bool fromCache)
{
    GfxDeviceGLES* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    const bool cacheAvailable = caps.hasProgramBinaryCache;
    if (fromCache && !cacheAvailable)
    {
        state.SkipWithError("the driver keeps no program binaries");
        return;
    }
    static TemporaryFolder s_Folder("glesprograms");
    ResetShaderCachePathGLES();
    InitShaderCacheGLES(s_Folder.Path(), "benchmark");
    caps.hasProgramBinaryCache = fromCache;
    {
        // The entry the cached runs load.
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES first(kShaderGpuProgramGLES, kSource, output);
    }
    for (auto _ : state)
    {
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program(kShaderGpuProgramGLES, kSource, output);
        benchmark::DoNotOptimize(program.GetGLProgram());
        if (program.WasLoadedFromCache() != fromCache)
            state.SkipWithError("the program did not come from where it was asked for");
    }
    caps.hasProgramBinaryCache = cacheAvailable;
}

void BM_Program_FromCache(benchmark::State& state)
{
    MakePrograms(state, true);
}
BENCHMARK(BM_Program_FromCache)->Unit(benchmark::kMicrosecond);

void BM_Program_FromSource(benchmark::State& state)
{
    MakePrograms(state, false);
}
BENCHMARK(BM_Program_FromSource)->Unit(benchmark::kMicrosecond);

void PrintRatios(const RatioReporter& reporter)
{
    const RatioLine lines[]
        = { { "BM_Frame_Device", "BM_Frame_HandWrittenGL" }, { "BM_Program_FromCache", "BM_Program_FromSource" } };
    printf("\nmeasured time / reference time\n");
    PrintRatioLines(reporter, lines);
}
} // namespace

int main(int argc, char** argv)
{
    RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    return 0;
}
