// The OpenGL ES device on the system's driver (llvmpipe, headless, OpenGL ES 3.0 level): one frame of
// 1,000 draws of a small mesh, each with a changed constant, through GfxDeviceGLES beside a
// hand-written GL loop that binds the program and the buffer once, as a renderer drawing one mesh
// does, then sets a uniform and draws per mesh (compared in CPU time of the calling thread: the
// wall time is llvmpipe's rasterisation on its own threads); making a program from the binary
// cache beside compiling it from source; 64 one-MiB textures streamed from files through the
// upload ring beside the device's own upload from memory and beside raw glTexSubImage2D of the
// same bytes into the same textures, with the texture layer's upload hooks installed; and a read of the whole screen
// into an image beside a raw glReadPixels; and 1,000 GUI textures drawn through DrawGUITexture beside
// the same quads issued as immediate quads with the GUI texture material (bound 2); and a frame of
// 16 cameras, each clearing its own tile of the screen to a colour and drawing one GUI texture,
// through the render manager beside plain cameras that do each camera's own work by hand (its
// matrices and shader values, its frustum planes and a layer test of every scene renderer and GUI
// texture) and then the same clears and quads straight to the device (bound 1.5), and beside those
// clears and quads alone; and a frame of 1,000 small lit cubes under one directional light with hard shadows
// through the camera's culling, the lighting module and the forward loop beside a hand-written GL
// loop drawing the same casters into a depth map and the same lit draws over the screen (bound 2).
// Ratios above 1 mean the engine is slower than its reference.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/GLESBenchmarkDevice.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/RenderLoops/ShadowCasterDrawing.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMapRendering.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/AsyncUploadManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ShaderCacheGLES.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/GfxDevice/opengles/BuiltinShaderResource.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tools/DataWriter/BuiltinShaders.h"
#include "Tools/DataWriter/LitShadowShaders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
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
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        for (int draw = 0; draw < kDraws; ++draw)
        {
            const float value[4] = { static_cast<float>(draw % 100) / 100.0f - 0.5f,
                static_cast<float>(draw / 100) / 10.0f - 0.5f, 0, 0 };
            gl.glUniform4fv(offset, 1, value);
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

// 64 textures of 512x512 RGBA32 pixels, one MiB each.
const int kStreamedTextures = 64;
const int kStreamedSide = 512;
const uint32_t kStreamedSize = kStreamedSide * kStreamedSide * 4;

struct StreamedTextures
{
    TemporaryFolder folder { "glesupload" };
    std::vector<std::string> paths;
    std::vector<uint8_t> pixels;
    std::vector<TextureID> textures;
};

StreamedTextures& Streamed()
{
    static StreamedTextures s_Streamed;
    if (s_Streamed.paths.empty())
    {
        s_Streamed.pixels.resize(kStreamedSize);
        for (uint32_t i = 0; i < kStreamedSize; ++i)
            s_Streamed.pixels[i] = static_cast<uint8_t>(i * 7);
        for (int i = 0; i < kStreamedTextures; ++i)
        {
            const std::string path = s_Streamed.folder.Path() + "/texture" + std::to_string(i) + ".bin";
            if (FILE* file = fopen(path.c_str(), "wb"))
            {
                fwrite(s_Streamed.pixels.data(), 1, s_Streamed.pixels.size(), file);
                fclose(file);
            }
            s_Streamed.paths.push_back(path);
            s_Streamed.textures.push_back(Device()->CreateTextureID());
        }
    }
    return s_Streamed;
}

void BM_Upload_StreamedThroughRing(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    StreamedTextures& streamed = Streamed();
    InitializeAsyncReadManager();
    {
        AsyncUploadManager manager;
        std::vector<AsyncFence> fences(kStreamedTextures);
        for (auto _ : state)
        {
            for (int i = 0; i < kStreamedTextures; ++i)
            {
                FileTextureUploadInstruction* instruction = manager.CreateInstruction();
                instruction->mainTexture = streamed.textures[i];
                instruction->imageSize = kStreamedSize;
                instruction->imageCount = 1;
                instruction->width = kStreamedSide;
                instruction->height = kStreamedSide;
                instruction->format = kTexFormatRGBA32;
                instruction->SetField(
                    FileTextureUploadInstruction::kMipCountShift, FileTextureUploadInstruction::kMipCountMask, 1);
                instruction->SetField(
                    FileTextureUploadInstruction::kDimensionShift, FileTextureUploadInstruction::kDimensionMask, 2);
                instruction->path = streamed.paths[i];
                instruction->textureName = "streamed";
                fences[i] = manager.UploadStreamingTexture(instruction);
            }
            // Steps as the device would, with a generous time slice and a 16 MiB ring.
            for (int done = 0; done < kStreamedTextures;)
            {
                manager.AsyncResourceUpload(*device, 1000, 16);
                while (done < kStreamedTextures && AsyncUploadManager::HasCompleted(fences[done]))
                    ++done;
                if (done < kStreamedTextures)
                    std::this_thread::yield();
            }
            device->FinishRendering();
        }
        manager.AsyncResourceUpload(*device, 1000, 16);
    }
    CleanupAsyncReadManager();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStreamedTextures * kStreamedSize);
}
BENCHMARK(BM_Upload_StreamedThroughRing)->Unit(benchmark::kMillisecond);

void BM_Upload_FromMemory(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    StreamedTextures& streamed = Streamed();
    for (auto _ : state)
    {
        for (int i = 0; i < kStreamedTextures; ++i)
            device->UploadTexture2D(streamed.textures[i], kTexDim2D, streamed.pixels.data(),
                static_cast<int>(kStreamedSize), kStreamedSide, kStreamedSide, kTexFormatRGBA32, 1, 0, kTexUsageNone,
                kTexColorSpaceLinear);
        device->FinishRendering();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStreamedTextures * kStreamedSize);
}
BENCHMARK(BM_Upload_FromMemory)->Unit(benchmark::kMillisecond);

// The same bytes into textures of the same size and format, made once, with plain GL.
void BM_Upload_RawTexSubImage(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    StreamedTextures& streamed = Streamed();
    ApiGLES& gl = device->GetApi();
    std::vector<GLuint> textures(kStreamedTextures);
    gl.glGenTextures(kStreamedTextures, textures.data());
    for (GLuint texture : textures)
    {
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kStreamedSide, kStreamedSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    for (auto _ : state)
    {
        for (GLuint texture : textures)
        {
            gl.glBindTexture(GL_TEXTURE_2D, texture);
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kStreamedSide, kStreamedSide, GL_RGBA, GL_UNSIGNED_BYTE,
                streamed.pixels.data());
        }
        gl.glFinish();
    }
    gl.glDeleteTextures(kStreamedTextures, textures.data());
    device->InvalidateState();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStreamedTextures * kStreamedSize);
}
BENCHMARK(BM_Upload_RawTexSubImage)->Unit(benchmark::kMillisecond);

const int kScreenWidth = 1280;
const int kScreenHeight = 720;

void BM_Readback_Screen(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    ImageReference image(kScreenWidth, kScreenHeight, kScreenWidth * 4, kTexFormatRGBA32, pixels.data());
    device->BeginFrame();
    device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    for (auto _ : state)
    {
        if (!device->ReadbackImage(image, 0, 0, kScreenWidth, kScreenHeight, 0, 0))
            state.SkipWithError("the screen could not be read");
        benchmark::DoNotOptimize(pixels.data());
    }
    device->EndFrame();
}
BENCHMARK(BM_Readback_Screen)->Unit(benchmark::kMillisecond);

void BM_Readback_RawReadPixels(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    ApiGLES& gl = device->GetApi();
    device->BeginFrame();
    device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    for (auto _ : state)
    {
        gl.glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    device->EndFrame();
}
BENCHMARK(BM_Readback_RawReadPixels)->Unit(benchmark::kMillisecond);

// The built-in GUI texture shader where DrawGUITexture finds it, the error shader shaders fall
// back on (as the player's built-in resources hold it), and a small white texture; made once for
// the process.
struct GUITextureScene
{
    Shader* errorShader = nullptr;
    Shader* shader = nullptr;
    Texture2D* texture = nullptr;
    Velto::Material* material = nullptr;
};

GUITextureScene* GUIScene()
{
    static GUITextureScene s_GUIScene;
    static bool s_Made = false;
    if (!s_Made)
    {
        s_Made = true;
        InitPathNamePersistentManager(2);
        GetBuiltinResourceManager().InitializeResources();
        s_GUIScene.errorShader
            = MakeBuiltinShaderResource("Internal-ErrorShader.shader", BuiltinShaders::MakeErrorShader());
        s_GUIScene.shader
            = MakeBuiltinShaderResource("Internal-GUITexture.shader", BuiltinShaders::MakeGUITextureShader());
        s_GUIScene.texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(s_GUIScene.texture);
        s_GUIScene.texture->InitTexture(32, 32, kTexFormatRGBA32, 0);
        std::vector<ColorRGBA32> white(32 * 32, ColorRGBA32(255, 255, 255, 255));
        s_GUIScene.texture->SetPixels32(0, white.data(), static_cast<int>(white.size()));
        s_GUIScene.texture->Apply(false, false);
        s_GUIScene.material = GetGUITextureMaterial();
    }
    return s_GUIScene.material != nullptr ? &s_GUIScene : nullptr;
}

const int kGUIQuads = 1000;
// The grid's rows reach down to the last row's top (24 rows of 28 pixels) plus a box.
const int kGUIGridHeight = 24 * 28 + 32;

// Where quad i of the frame goes: a 40x25 grid of 32-pixel boxes over the screen.
Rectf GUIQuadRect(int quad)
{
    return Rectf(static_cast<float>(quad % 40) * 32.0f, static_cast<float>(quad / 40) * 28.0f, 32.0f, 32.0f);
}

void BeginGUIFrame(GfxDeviceGLES& device)
{
    device.BeginFrame();
    device.SetViewport(RectT<int>(0, 0, 1280, 720));
    device.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    LoadPixelMatrix(Rectf(0.0f, 0.0f, 1280.0f, 720.0f), device, true, false);
}

// One textured quad over the rect through the GUI material's pass, as the GUI layer's quads are
// drawn by hand.
void DrawImmediateGUIQuad(
    GfxDeviceGLES& device, Velto::Material& material, ShaderPassContext& context, const Rectf& rect)
{
    const ChannelAssigns* channels = material.SetPassSlow(0, context, 0);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(0.5f, 0.5f, 0.5f, 0.5f);
    device.ImmediateTexCoordAll(0.0f, 0.0f, 0.0f);
    device.ImmediateVertex(rect.x, rect.y, 0.0f);
    device.ImmediateTexCoordAll(0.0f, 1.0f, 0.0f);
    device.ImmediateVertex(rect.x, rect.y + rect.height, 0.0f);
    device.ImmediateTexCoordAll(1.0f, 1.0f, 0.0f);
    device.ImmediateVertex(rect.x + rect.width, rect.y + rect.height, 0.0f);
    device.ImmediateTexCoordAll(1.0f, 0.0f, 0.0f);
    device.ImmediateVertex(rect.x + rect.width, rect.y, 0.0f);
    device.ImmediateEnd();
}

void DrawGUITextureQuads(GfxDeviceGLES& device, GUITextureScene& scene)
{
    (void)device;
    for (int quad = 0; quad < kGUIQuads; ++quad)
        DrawGUITexture(GUIQuadRect(quad), scene.texture, ColorRGBA32(128, 128, 128, 128));
}

void DrawImmediateGUIQuads(GfxDeviceGLES& device, GUITextureScene& scene)
{
    const RavidoDev::FastPropertyName mainTex("_MainTex");
    scene.material->SetTexture(mainTex, scene.texture);
    ShaderPassContext& context = GetSharedPassContext();
    for (int quad = 0; quad < kGUIQuads; ++quad)
        DrawImmediateGUIQuad(device, *scene.material, context, GUIQuadRect(quad));
    scene.material->SetTexture(mainTex, nullptr);
}

// One frame of the pair's quads, read back before it ends; empty when the driver reported an
// error or the screen could not be read.
template<class Draw>
std::vector<uint8_t> GUIFramePixels(GfxDeviceGLES& device, GUITextureScene& scene, Draw draw)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    ImageReference image(kScreenWidth, kScreenHeight, kScreenWidth * 4, kTexFormatRGBA32, pixels.data());
    ApiGLES& gl = device.GetApi();
    while (gl.glGetError() != GL_NO_ERROR)
    {
    }
    BeginGUIFrame(device);
    draw(device, scene);
    const bool read = device.ReadbackImage(image, 0, 0, kScreenWidth, kScreenHeight, 0, 0);
    device.EndFrame();
    device.FinishRendering();
    device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    if (!read || gl.glGetError() != GL_NO_ERROR)
        pixels.clear();
    return pixels;
}

// The largest difference of a colour channel between two frames of RGBA pixels.
int LargestColourDifference(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& other)
{
    int largest = 0;
    for (size_t i = 0; i < frame.size() && i < other.size(); i += 4)
    {
        for (size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(int(frame[i + c]) - int(other[i + c])));
    }
    return largest;
}

// Neither side of the pair may time a path that draws nothing: both frames must cover the grid's
// pixels, and with the same colours. Null when they do, else what differs.
const char* GUITexturePairError(GfxDeviceGLES& device, GUITextureScene& scene)
{
    static const char* s_Error = nullptr;
    static bool s_Checked = false;
    if (s_Checked)
        return s_Error;
    s_Checked = true;
    const std::vector<uint8_t> engine = GUIFramePixels(device, scene, DrawGUITextureQuads);
    const std::vector<uint8_t> reference = GUIFramePixels(device, scene, DrawImmediateGUIQuads);
    if (engine.empty() || reference.empty())
        return s_Error = "a GUI texture frame gave a driver error or could not be read";
    size_t covered = 0;
    for (size_t i = 0; i < engine.size(); i += 4)
    {
        if (engine[i] != 0 || engine[i + 1] != 0 || engine[i + 2] != 0)
            ++covered;
    }
    if (covered != static_cast<size_t>(kScreenWidth) * kGUIGridHeight)
        return s_Error = "DrawGUITexture's frame does not cover the quads' grid";
    if (LargestColourDifference(engine, reference) > 1)
        return s_Error = "DrawGUITexture's frame and the immediate quads' differ by more than 1 per channel";
    return nullptr;
}

void BM_GUITexture_DrawGUITexture(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    GUITextureScene* scene = device != nullptr ? GUIScene() : nullptr;
    if (scene == nullptr)
    {
        state.SkipWithError("no OpenGL ES context or no GUI texture shader");
        return;
    }
    if (const char* error = GUITexturePairError(*device, *scene))
    {
        state.SkipWithError(error);
        return;
    }
    for (auto _ : state)
    {
        BeginGUIFrame(*device);
        DrawGUITextureQuads(*device, *scene);
        device->EndFrame();
        device->FinishRendering();
        device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }
}
BENCHMARK(BM_GUITexture_DrawGUITexture)->Unit(benchmark::kMillisecond);

void BM_GUITexture_ImmediateQuads(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    GUITextureScene* scene = device != nullptr ? GUIScene() : nullptr;
    if (scene == nullptr)
    {
        state.SkipWithError("no OpenGL ES context or no GUI texture shader");
        return;
    }
    if (const char* error = GUITexturePairError(*device, *scene))
    {
        state.SkipWithError(error);
        return;
    }
    const RavidoDev::FastPropertyName mainTex("_MainTex");
    scene->material->SetTexture(mainTex, scene->texture);
    ShaderPassContext& context = GetSharedPassContext();
    for (auto _ : state)
    {
        BeginGUIFrame(*device);
        for (int quad = 0; quad < kGUIQuads; ++quad)
        {
            DrawImmediateGUIQuad(*device, *scene->material, context, GUIQuadRect(quad));
        }
        device->EndFrame();
        device->FinishRendering();
        device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }
    scene->material->SetTexture(mainTex, nullptr);
}
BENCHMARK(BM_GUITexture_ImmediateQuads)->Unit(benchmark::kMillisecond);

const int kCameraGrid = 4;
const int kCameras = kCameraGrid * kCameraGrid;

// Camera i's tile of the screen (normalised) and its clear colour.
Rectf CameraTile(int camera)
{
    const float size = 1.0f / static_cast<float>(kCameraGrid);
    return Rectf(
        static_cast<float>(camera % kCameraGrid) * size, static_cast<float>(camera / kCameraGrid) * size, size, size);
}

ColorRGBAf CameraClearColor(int camera)
{
    return ColorRGBAf(static_cast<float>(camera) / kCameras, 0.25f, 0.5f, 1.0f);
}

// Sixteen cameras of clear flags 2 on tiles of the screen, each with a GUI layer that sees only its
// own layer, and on each layer one GUI texture of 64 pixels centred in the tile; made once.
struct CameraFrameScene
{
    std::vector<Camera*> cameras;
    // Each GUI texture's layer as a mask bit, for the plain cameras' GUI pass.
    std::vector<uint32_t> elementLayers;
};

// The lit-frame scene's renderers' layers as mask bits (empty until that scene is made), for the
// plain cameras' cull.
std::vector<uint32_t> s_SceneRendererLayers;

template<class T>
T& AddBenchmarkComponent(Velto::GameObject& gameObject)
{
    T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(component);
    component->Reset();
    gameObject.AddComponentInternal(component);
    return *component;
}

Velto::GameObject& MakeBenchmarkGameObject(const char* name, int layer)
{
    Velto::GameObject* gameObject = VELTO_NEW(Velto::GameObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(gameObject);
    gameObject->Reset();
    gameObject->SetName(name);
    AddBenchmarkComponent<Velto::Transform>(*gameObject);
    gameObject->SetLayer(layer);
    return *gameObject;
}

CameraFrameScene* CameraScene()
{
    static CameraFrameScene s_CameraScene;
    static bool s_Made = false;
    if (!s_Made)
    {
        s_Made = true;
        GUITextureScene* gui = GUIScene();
        if (gui == nullptr)
            return nullptr;
        // A camera finds its GUI layer by class, as every component is found: without the class
        // registry the player has, the cameras would draw no GUI texture at all.
        RegisterAllClasses();
        Object::InitializeAllClasses();
        InitScreenManager();
        GetScreenManager().SetResolutionImmediate(kScreenWidth, kScreenHeight, false, 0);
        RenderManager::InitializeClass();
        GUILayer::InitializeClass();
        for (int index = 0; index < kCameras; ++index)
        {
            // Layers 8 and up: layer 2 is never drawn by a GUI layer.
            const int layer = 8 + index;
            Velto::GameObject& holder = MakeBenchmarkGameObject("Camera", 0);
            Camera& camera = AddBenchmarkComponent<Camera>(holder);
            camera.SetClearFlags(Camera::kSolidColor);
            camera.SetBackgroundColor(CameraClearColor(index));
            camera.SetNormalizedViewportRect(CameraTile(index));
            camera.SetCullingMask(1u << layer);
            AddBenchmarkComponent<GUILayer>(holder).SetEnabled(true);
            holder.Activate();
            s_CameraScene.cameras.push_back(&camera);

            Velto::GameObject& element = MakeBenchmarkGameObject("Logo", layer);
            Velto::Transform& transform = *element.QueryComponentTransform();
            transform.SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
            transform.SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
            GUITexture& texture = AddBenchmarkComponent<GUITexture>(element);
            texture.SetTexture(gui->texture);
            texture.SetPixelInset(Rectf(-32.0f, -32.0f, 64.0f, 64.0f));
            texture.SetEnabled(true);
            element.Activate();
            s_CameraScene.elementLayers.push_back(1u << layer);
        }
        GUILayer::ApplyPendingElementChanges();
    }
    return s_CameraScene.cameras.empty() ? nullptr : &s_CameraScene;
}

// The cameras' frame through the render manager: each camera clears its tile and its GUI layer
// draws the tile's GUI texture.
void RenderCameraTiles(GfxDeviceGLES& device, GUITextureScene& gui)
{
    (void)device;
    (void)gui;
    GetRenderManager().RenderCameras(0);
}

// The same clears and quads issued straight to the device.
const float kTileWidth = static_cast<float>(kScreenWidth) / kCameraGrid;
const float kTileHeight = static_cast<float>(kScreenHeight) / kCameraGrid;

// Camera i's tile cleared to its colour with the tile's pixel matrix loaded; the box of its GUI
// texture in that matrix.
Rectf ClearCameraTile(GfxDeviceGLES& device, int camera)
{
    const Rectf tile = CameraTile(camera);
    const RectT<int> viewport(static_cast<int>(tile.x * kScreenWidth), static_cast<int>(tile.y * kScreenHeight),
        static_cast<int>(kTileWidth), static_cast<int>(kTileHeight));
    device.SetViewport(viewport);
    device.SetScissorRect(viewport);
    device.Clear(kGfxClearAll, CameraClearColor(camera), 1.0f, 0);
    device.DisableScissor();
    LoadPixelMatrix(Rectf(0.0f, 0.0f, kTileWidth, kTileHeight), device, true, false);
    return Rectf(kTileWidth * 0.5f - 32.0f, kTileHeight * 0.5f - 32.0f, 64.0f, 64.0f);
}

void DrawHandWrittenCameraTiles(GfxDeviceGLES& device, GUITextureScene& gui)
{
    const RavidoDev::FastPropertyName mainTex("_MainTex");
    gui.material->SetTexture(mainTex, gui.texture);
    ShaderPassContext& context = GetSharedPassContext();
    for (int camera = 0; camera < kCameras; ++camera)
        DrawImmediateGUIQuad(device, *gui.material, context, ClearCameraTile(device, camera));
    gui.material->SetTexture(mainTex, nullptr);
}

// The cameras' frame as a plain renderer makes it, with the work every camera does whatever it
// sees: its own view and projection from its transform and settings, set on the device with the
// camera's shader values; its frustum planes and a layer test of each of the scene's renderers;
// its clear; then a layer test of each GUI texture and the quads of those it sees.
void DrawPlainCameraTiles(GfxDeviceGLES& device, GUITextureScene& gui)
{
    const CameraFrameScene& scene = *CameraScene();
    const RavidoDev::FastPropertyName mainTex("_MainTex");
    gui.material->SetTexture(mainTex, gui.texture);
    ShaderPassContext& context = GetSharedPassContext();
    int seen = 0;
    for (int index = 0; index < kCameras; ++index)
    {
        const Camera& camera = *scene.cameras[index];
        const Velto::Transform& transform = *camera.GetGameObject().QueryComponentTransform();
        const Vector3f position = transform.GetPosition();
        Matrix4x4f view;
        view.SetTRInverse(position, transform.GetRotation());
        Matrix4x4f flipZ;
        flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Matrix4x4f worldToCamera;
        MultiplyMatrices4x4(&flipZ, &view, &worldToCamera);
        const float nearClip = camera.GetNear();
        const float farClip = camera.GetFar();
        Matrix4x4f projection;
        projection.SetPerspective(camera.GetFov(), kTileWidth / kTileHeight, nearClip, farClip);
        device.SetViewMatrix(worldToCamera);
        device.SetProjectionMatrix(projection);

        Matrix4x4f cameraToWorld;
        Matrix4x4f::Invert_General3D(worldToCamera, cameraToWorld);
        Matrix4x4f inverseProjection;
        Matrix4x4f::Invert_Full(projection, inverseProjection);
        const float ratio = farClip / nearClip;
        SetBuiltinCameraVector(device, kCameraWorldSpaceCameraPos, Vector4f(position.x, position.y, position.z, 0.0f));
        SetBuiltinCameraMatrix(device, kCameraWorldToCamera, worldToCamera);
        SetBuiltinCameraMatrix(device, kCameraCameraToWorld, cameraToWorld);
        SetBuiltinCameraVector(device, kCameraProjectionParams, Vector4f(1.0f, nearClip, farClip, 1.0f / farClip));
        SetBuiltinCameraVector(device, kCameraScreenParams,
            Vector4f(kTileWidth, kTileHeight, 1.0f + 1.0f / kTileWidth, 1.0f + 1.0f / kTileHeight));
        SetBuiltinCameraVector(
            device, kCameraZBufferParams, Vector4f(1.0f - ratio, ratio, (1.0f - ratio) / farClip, ratio / farClip));
        SetBuiltinCameraMatrix(device, kCameraProjection, projection);
        SetBuiltinCameraMatrix(device, kCameraInvProjection, inverseProjection);

        Matrix4x4f worldToClip;
        MultiplyMatrices4x4(&projection, &worldToCamera, &worldToClip);
        Plane planes[6];
        ExtractProjectionPlanes(worldToClip, planes);
        benchmark::DoNotOptimize(planes);
        const uint32_t mask = camera.GetCullingMask();
        for (uint32_t layer : s_SceneRendererLayers)
            seen += (layer & mask) != 0 ? 1 : 0;

        const Rectf box = ClearCameraTile(device, index);
        for (uint32_t layer : scene.elementLayers)
            if ((layer & mask) != 0)
                DrawImmediateGUIQuad(device, *gui.material, context, box);
    }
    benchmark::DoNotOptimize(seen);
    gui.material->SetTexture(mainTex, nullptr);
}

// Neither side may time a frame that leaves out the GUI textures: the frames of both references
// must agree with the render manager's within 1 per channel, and every tile's middle must show its
// texture over the clear colour. Null when they do, else what differs.
const char* CamerasPairError(GfxDeviceGLES& device, GUITextureScene& gui)
{
    static const char* s_Error = nullptr;
    static bool s_Checked = false;
    if (s_Checked)
        return s_Error;
    s_Checked = true;
    const std::vector<uint8_t> engine = GUIFramePixels(device, gui, RenderCameraTiles);
    const std::vector<uint8_t> reference = GUIFramePixels(device, gui, DrawHandWrittenCameraTiles);
    const std::vector<uint8_t> plain = GUIFramePixels(device, gui, DrawPlainCameraTiles);
    if (engine.empty() || reference.empty() || plain.empty())
        return s_Error = "a cameras' frame gave a driver error or could not be read";
    if (LargestColourDifference(engine, reference) > 1)
        return s_Error = "the render manager's cameras and the hand-written tiles differ by more than 1 per channel";
    if (LargestColourDifference(engine, plain) > 1)
        return s_Error = "the render manager's cameras and the plain cameras differ by more than 1 per channel";
    for (int camera = 0; camera < kCameras; ++camera)
    {
        const Rectf tile = CameraTile(camera);
        const int x = static_cast<int>((tile.x + tile.width * 0.5f) * kScreenWidth);
        const int y = static_cast<int>((tile.y + tile.height * 0.5f) * kScreenHeight);
        const uint8_t* pixel = &engine[(static_cast<size_t>(y) * kScreenWidth + x) * 4];
        const ColorRGBA32 clear(CameraClearColor(camera));
        if (std::abs(int(pixel[1]) - int(clear.g)) <= 1 && std::abs(int(pixel[2]) - int(clear.b)) <= 1)
            return s_Error = "a camera's tile shows no GUI texture over its clear colour";
    }
    return nullptr;
}

template<class Draw>
void TimeCameraFrames(benchmark::State& state, Draw draw)
{
    GfxDeviceGLES* device = Device();
    GUITextureScene* gui = device != nullptr && CameraScene() != nullptr ? GUIScene() : nullptr;
    if (gui == nullptr)
    {
        state.SkipWithError("no OpenGL ES context or no GUI texture shader");
        return;
    }
    if (const char* error = CamerasPairError(*device, *gui))
    {
        state.SkipWithError(error);
        return;
    }
    for (auto _ : state)
    {
        device->BeginFrame();
        draw(*device, *gui);
        device->EndFrame();
        device->FinishRendering();
        device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }
}

void BM_Cameras_RenderCameras(benchmark::State& state)
{
    TimeCameraFrames(state, RenderCameraTiles);
}
BENCHMARK(BM_Cameras_RenderCameras)->Unit(benchmark::kMillisecond);

void BM_Cameras_HandWrittenClearsAndQuads(benchmark::State& state)
{
    TimeCameraFrames(state, DrawHandWrittenCameraTiles);
}
BENCHMARK(BM_Cameras_HandWrittenClearsAndQuads)->Unit(benchmark::kMillisecond);

void BM_Cameras_PlainCameras(benchmark::State& state)
{
    TimeCameraFrames(state, DrawPlainCameraTiles);
}
BENCHMARK(BM_Cameras_PlainCameras)->Unit(benchmark::kMillisecond);

// 1,000 small cubes in a 40x25 grid, each its own mesh renderer on one shared mesh and material of
// the lit shader, under one directional light casting hard shadows, seen from above by a camera
// of their own; made once. The light's shadow map is the depth texture the ES 2 player level
// draws: the ES 3 benchmark device would ask for the comparison sampler, which llvmpipe's GLSL ES
// 1.00 programs lack.
const int kLitMeshes = 1000;
const int kLitColumns = 40;
const float kLitHalfSize = 0.1f;
const float kLitSpacing = 0.5f;

struct LitFrameScene
{
    Camera* camera = nullptr;
    Mesh* mesh = nullptr;
    Velto::Material* material = nullptr;
    std::unique_ptr<RuntimeLight> sun;
    std::vector<Vector3f> positions;
    // The shadow map the engine's frame drew, for the hand-written frame to draw one as large.
    int shadowWidth = 0;
    int shadowHeight = 0;
};

LitFrameScene* s_LitFrameScene = nullptr;

void DrawLitCastersAndNoteMap(const ShadowMapJobHeader& header, int cascade, ShaderPassContext& context)
{
    s_LitFrameScene->shadowWidth = header.width;
    s_LitFrameScene->shadowHeight = header.height;
    DrawShadowCastersOfCascade(header, cascade, context);
}

// The cube's 24 vertices (position, normal) and 36 indices, a quad a face.
void MakeLitCube(std::vector<Vector3f>& interleaved, std::vector<uint16_t>& indices)
{
    const Vector3f axes[3] = { Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) };
    for (int face = 0; face < 6; ++face)
    {
        const Vector3f normal = face % 2 == 0 ? axes[face / 2] : -axes[face / 2];
        const Vector3f u = axes[(face / 2 + 1) % 3] * kLitHalfSize;
        const Vector3f v = axes[(face / 2 + 2) % 3] * kLitHalfSize;
        const Vector3f middle = normal * kLitHalfSize;
        const uint16_t first = static_cast<uint16_t>(interleaved.size() / 2);
        for (const Vector3f& corner : { middle - u - v, middle - u + v, middle + u + v, middle + u - v })
        {
            interleaved.push_back(corner);
            interleaved.push_back(normal);
        }
        for (uint16_t corner : { 0, 1, 2, 0, 2, 3 })
            indices.push_back(static_cast<uint16_t>(first + corner));
    }
}

void DrawLitFrame(GfxDeviceGLES& device, LitFrameScene& scene)
{
    device.BeginFrame();
    scene.camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    device.EndFrame();
    device.FinishRendering();
    device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
}

LitFrameScene* LitScene()
{
    static bool s_Made = false;
    if (s_Made)
        return s_LitFrameScene;
    s_Made = true;
    if (CameraScene() == nullptr)
        return nullptr;
    s_LitFrameScene = new LitFrameScene();
    LitFrameScene& scene = *s_LitFrameScene;
    GetGraphicsCaps().hasNativeShadowMap = false;
    // The builder's test shader carries ES 2 programs only, which the ES 3 context runs as well.
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (gles.shaderRendererNameCount < GraphicsCapsGLES::kMaxShaderRendererNames)
        gles.shaderRendererNames[gles.shaderRendererNameCount++] = "gles ";
    RenderBufferManager::InitRenderBufferManager();
    QualitySettings* quality = VELTO_NEW(QualitySettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(quality);
    quality->Reset();
    quality->SetShadowDistance(30.0f);
    SetManagerPtrInContext(kQualitySettings, quality);
    BuildSettings* build = VELTO_NEW(BuildSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(build);
    build->Reset();
    SetManagerPtrInContext(kBuildSettings, build);
    InitializeLightingModule();
    SetShadowCasterDrawFunction(&DrawLitCastersAndNoteMap);

    Shader* shader = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(shader);
    ShaderDataWriter::StoredShader stored = LitShadowShaders::MakeLitShadowedShader();
    if (!ReadObjectStream(*shader, WriteStoredStream(stored)))
        return nullptr;
    shader->AwakeFromLoad(kDefaultAwakeFromLoad);
    scene.material = Velto::Material::CreateMaterial(shader, 0);
    scene.material->SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));

    std::vector<Vector3f> interleaved, positions, normals;
    std::vector<uint16_t> indices;
    MakeLitCube(interleaved, indices);
    for (size_t i = 0; i < interleaved.size(); i += 2)
    {
        positions.push_back(interleaved[i]);
        normals.push_back(interleaved[i + 1]);
    }
    scene.mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(scene.mesh);
    scene.mesh->Reset();
    scene.mesh->SetVertices(positions.data(), static_cast<unsigned>(positions.size()));
    scene.mesh->SetNormals(normals.data(), static_cast<unsigned>(normals.size()));
    scene.mesh->SetIndices(indices.data(), static_cast<unsigned>(indices.size()), 0, kPrimitiveTriangles);

    const int rows = kLitMeshes / kLitColumns;
    for (int index = 0; index < kLitMeshes; ++index)
    {
        const Vector3f position((static_cast<float>(index % kLitColumns) - kLitColumns * 0.5f) * kLitSpacing,
            static_cast<float>(index % 3) * kLitHalfSize,
            (static_cast<float>(index / kLitColumns) - rows * 0.5f) * kLitSpacing);
        scene.positions.push_back(position);
        Velto::GameObject& holder = MakeBenchmarkGameObject("Cube", 0);
        holder.QueryComponentTransform()->SetPosition(position);
        MeshRenderer& renderer = AddBenchmarkComponent<MeshRenderer>(holder);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Velto::Material>(scene.material), 0);
        renderer.SetSharedMesh(PPtr<Mesh>(scene.mesh));
        holder.Activate();
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        s_SceneRendererLayers.push_back(1u << holder.GetLayer());
    }

    scene.sun.reset(new RuntimeLight(kLightDirectional));
    Quaternionf sunRotation;
    LookRotationToQuaternion(Vector3f(0.6f, -0.8f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), &sunRotation);
    Matrix4x4f sunPose;
    sunPose.SetTR(Vector3f(0.0f, 10.0f, 0.0f), sunRotation);
    scene.sun->SetTransform(sunPose);
    scene.sun->SetShadowType(kShadowHard);
    scene.sun->SetEnabled(true);

    Velto::GameObject& holder = MakeBenchmarkGameObject("LitCamera", 0);
    Quaternionf down;
    LookRotationToQuaternion(Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), &down);
    holder.QueryComponentTransform()->SetPositionAndRotation(Vector3f(0.0f, 16.0f, 0.0f), down);
    scene.camera = &AddBenchmarkComponent<Camera>(holder);
    scene.camera->SetClearFlags(Camera::kSolidColor);
    scene.camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.3f, 1.0f));
    // Rendered on its own, not among the render manager's cameras.
    scene.camera->SetEnabled(false);
    holder.Activate();
    // One frame at once: the hand-written side draws a shadow map as large as the engine's, and
    // must know its size whichever side of the pair the run takes first.
    DrawLitFrame(*Device(), scene);
    return s_LitFrameScene;
}

void BM_LitFrame_ForwardLoop(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    LitFrameScene* scene = device != nullptr ? LitScene() : nullptr;
    if (scene == nullptr)
    {
        state.SkipWithError("no OpenGL ES context or no lit scene");
        return;
    }
    for (auto _ : state)
        DrawLitFrame(*device, *scene);
    // One more frame, untimed, to see that it drew the lit cubes: the pixel at the top of the
    // middle cube is no longer the clear colour.
    scene->camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    device->FinishRendering();
    device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    const Vector3f top = scene->positions[kLitMeshes / 2] + Vector3f(0.0f, kLitHalfSize, 0.0f);
    const Vector3f cube = scene->camera->WorldToScreenPoint(top);
    uint8_t pixel[4] = {};
    const bool read = device->CaptureScreenshot(static_cast<int>(cube.x), static_cast<int>(cube.y), 1, 1, pixel);
    if (scene->shadowWidth == 0)
        state.SkipWithError("the frame drew no shadow map");
    else if (!read || (pixel[0] == 0 && pixel[1] == 0))
        state.SkipWithError("the frame drew no lit cube");
}
BENCHMARK(BM_LitFrame_ForwardLoop)->Unit(benchmark::kMillisecond);

// The frame by hand: the shadow map's depth target cleared and the casters drawn from the light,
// then the screen cleared and the lit program drawn over every cube with the map bound; one
// program, buffer and matrix product per pass and draw, as the engine's frame needs.
void BM_LitFrame_HandWrittenGL(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    LitFrameScene* scene = device != nullptr ? LitScene() : nullptr;
    if (scene == nullptr || scene->shadowWidth == 0)
    {
        state.SkipWithError("no OpenGL ES context, or the engine's lit frame drew no shadow map");
        return;
    }
    CreateGpuProgramOutput casterOutput, litOutput;
    GlslGpuProgramGLES caster(kShaderGpuProgramGLES,
        LitShadowShaders::MakeLitShadowedProgramCode(LitShadowShaders::kEntryCaster).c_str(), casterOutput);
    GlslGpuProgramGLES lit(kShaderGpuProgramGLES,
        LitShadowShaders::MakeLitShadowedProgramCode(LitShadowShaders::kEntryShadowDepth).c_str(), litOutput);
    ApiGLES& gl = device->GetApi();
    const GLuint casterProgram = caster.GetGLProgram();
    const GLuint litProgram = lit.GetGLProgram();
    const GLint casterMVP = gl.glGetUniformLocation(casterProgram, "glstate_matrix_mvp");
    const GLint casterBias = gl.glGetUniformLocation(casterProgram, "velto_LightShadowBias");
    const GLint litMVP = gl.glGetUniformLocation(litProgram, "glstate_matrix_mvp");
    const GLint litObjectToWorld = gl.glGetUniformLocation(litProgram, "_Object2World");
    const GLint litWorldToShadow = gl.glGetUniformLocation(litProgram, "_World2Shadow");
    const GLint litColor = gl.glGetUniformLocation(litProgram, "_Color");
    const GLint litLightPos = gl.glGetUniformLocation(litProgram, "_WorldSpaceLightPos0");
    const GLint litLightColor = gl.glGetUniformLocation(litProgram, "_LightColor0");
    const GLint litShadowData = gl.glGetUniformLocation(litProgram, "_LightShadowData");
    const GLint litShadowMap = gl.glGetUniformLocation(litProgram, "_ShadowMapTexture");

    std::vector<Vector3f> interleaved;
    std::vector<uint16_t> indices;
    MakeLitCube(interleaved, indices);
    GLuint buffers[2] = {};
    gl.glGenBuffers(2, buffers);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.glBufferData(GL_ARRAY_BUFFER, interleaved.size() * sizeof(Vector3f), interleaved.data(), GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);
    GLuint shadowMap = 0, framebuffer = 0;
    gl.glGenTextures(1, &shadowMap);
    gl.glBindTexture(GL_TEXTURE_2D, shadowMap);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, scene->shadowWidth, scene->shadowHeight, 0,
        GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);

    const Camera& camera = *scene->camera;
    Matrix4x4f lightView, lightProjection;
    lightView.SetTR(Vector3f(0.0f, 10.0f, 0.0f), Quaternionf::identity());
    lightProjection.SetOrtho(-12.0f, 12.0f, -12.0f, 12.0f, 0.1f, 30.0f);
    Matrix4x4f lightViewProjection = lightProjection;
    lightViewProjection *= lightView;
    Matrix4x4f viewProjection = camera.GetProjectionMatrix();
    viewProjection *= camera.GetWorldToCameraMatrix();
    const float bias[4] = { 0.01f, 1.0f, 0.0f, 0.0f };
    const float color[4] = { 0.8f, 0.8f, 0.8f, 1.0f };
    const float lightPos[4] = { -0.6f, 0.8f, 0.0f, 0.0f };
    const float white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    const float shadowData[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
    for (auto _ : state)
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glViewport(0, 0, scene->shadowWidth, scene->shadowHeight);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_CULL_FACE);
        gl.glClear(GL_DEPTH_BUFFER_BIT);
        gl.glViewport(1, 1, scene->shadowWidth - 2, scene->shadowHeight - 2);
        gl.glUseProgram(casterProgram);
        gl.glUniform4fv(casterBias, 1, bias);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        for (const Vector3f& position : scene->positions)
        {
            Matrix4x4f model;
            model.SetTranslate(position);
            Matrix4x4f mvp = lightViewProjection;
            mvp *= model;
            gl.glUniformMatrix4fv(casterMVP, 1, GL_FALSE, mvp.GetPtr());
            gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glViewport(0, 0, kScreenWidth, kScreenHeight);
        gl.glClearColor(0.0f, 0.0f, 0.3f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(litProgram);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, shadowMap);
        gl.glUniform1i(litShadowMap, 0);
        gl.glUniform4fv(litColor, 1, color);
        gl.glUniform4fv(litLightPos, 1, lightPos);
        gl.glUniform4fv(litLightColor, 1, white);
        gl.glUniform4fv(litShadowData, 1, shadowData);
        gl.glUniformMatrix4fv(litWorldToShadow, 1, GL_FALSE, lightViewProjection.GetPtr());
        gl.glEnableVertexAttribArray(1);
        gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
        for (const Vector3f& position : scene->positions)
        {
            Matrix4x4f model;
            model.SetTranslate(position);
            Matrix4x4f mvp = viewProjection;
            mvp *= model;
            gl.glUniformMatrix4fv(litMVP, 1, GL_FALSE, mvp.GetPtr());
            gl.glUniformMatrix4fv(litObjectToWorld, 1, GL_FALSE, model.GetPtr());
            gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteTextures(1, &shadowMap);
    gl.glDeleteBuffers(2, buffers);
    // The device's view of GL is stale now.
    device->InvalidateState();
}
BENCHMARK(BM_LitFrame_HandWrittenGL)->Unit(benchmark::kMillisecond);

void PrintRatios(const RatioReporter& reporter)
{
    const RatioLine lines[] = { { "BM_Program_FromCache", "BM_Program_FromSource",
                                    "compiles and links the source: what the cache saves" },
        { "BM_Upload_StreamedThroughRing", "BM_Upload_FromMemory", "its bytes are in memory: no file is read" },
        { "BM_Upload_StreamedThroughRing", "BM_Upload_RawTexSubImage", "its bytes are in memory: no file is read" },
        { "BM_Upload_FromMemory", "BM_Upload_RawTexSubImage" }, { "BM_Readback_Screen", "BM_Readback_RawReadPixels" } };
    printf("\nmeasured time / reference time\n");
    PrintRatioLines(reporter, lines);
    RatioSummary frame;
    if (reporter.CPURatio("BM_Frame_Device", "BM_Frame_HandWrittenGL", frame))
        printf("BM_Frame_Device / BM_Frame_HandWrittenGL (CPU time of the calling thread): %s\n", frame.Text().c_str());
    RatioSummary gui;
    if (reporter.CPURatio("BM_GUITexture_DrawGUITexture", "BM_GUITexture_ImmediateQuads", gui))
        printf("BM_GUITexture_DrawGUITexture / BM_GUITexture_ImmediateQuads (CPU time, bound 2): %s\n",
            gui.Text().c_str());
    RatioSummary cameras;
    if (reporter.CPURatio("BM_Cameras_RenderCameras", "BM_Cameras_PlainCameras", cameras))
        printf("BM_Cameras_RenderCameras / BM_Cameras_PlainCameras (CPU time, bound 1.5): %s%s\n",
            cameras.Text().c_str(),
            ReferenceDiffers("the work every camera does, done plainly: its matrices and shader values, its "
                             "frustum planes and a layer test per scene renderer and GUI texture, then the same "
                             "clears and quads")
                .c_str());
    RatioSummary clearsAndQuads;
    if (reporter.CPURatio("BM_Cameras_RenderCameras", "BM_Cameras_HandWrittenClearsAndQuads", clearsAndQuads))
        printf("BM_Cameras_RenderCameras / BM_Cameras_HandWrittenClearsAndQuads (CPU time): %s%s\n",
            clearsAndQuads.Text().c_str(),
            ReferenceDiffers("the clears and quads alone: no camera matrices, shader values, cull or GUI pass")
                .c_str());
    RatioSummary lit;
    if (reporter.CPURatio("BM_LitFrame_ForwardLoop", "BM_LitFrame_HandWrittenGL", lit))
        printf("BM_LitFrame_ForwardLoop / BM_LitFrame_HandWrittenGL (CPU time, bound 2): %s%s\n", lit.Text().c_str(),
            ReferenceDiffers("culls nothing, sorts nothing and sets up no lights: the same draws in a fixed order")
                .c_str());
}
} // namespace

int main(int argc, char** argv)
{
    // Shader property names wait for the runtime's start-up until the memory manager runs.
    MemoryManager::StaticInitialize();
    // The texture layer's upload hooks, as the player runs the streamed uploads.
    Texture::InitializeClass();
    const int status = RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    Texture::CleanupClass();
    return status;
}
