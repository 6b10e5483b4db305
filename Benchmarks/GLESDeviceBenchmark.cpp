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
// through the render manager beside the same clears and quads issued straight to the device
// (bound 1.5). Ratios above 1 mean the engine is slower than its reference.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/GLESBenchmarkDevice.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/AsyncUploadManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ShaderCacheGLES.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/GfxDevice/opengles/BuiltinShaderResource.h"
#include "Tools/DataWriter/BuiltinShaders.h"

#include <benchmark/benchmark.h>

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

// The built-in GUI texture shader where DrawGUITexture finds it, and a small white texture; made
// once for the process.
struct GUITextureScene
{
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

void BM_GUITexture_DrawGUITexture(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    GUITextureScene* scene = device != nullptr ? GUIScene() : nullptr;
    if (scene == nullptr)
    {
        state.SkipWithError("no OpenGL ES context or no GUI texture shader");
        return;
    }
    for (auto _ : state)
    {
        BeginGUIFrame(*device);
        for (int quad = 0; quad < kGUIQuads; ++quad)
            DrawGUITexture(GUIQuadRect(quad), scene->texture, ColorRGBA32(128, 128, 128, 128));
        device->EndFrame();
        device->FinishRendering();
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
};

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
        }
        GUILayer::ApplyPendingElementChanges();
    }
    return s_CameraScene.cameras.empty() ? nullptr : &s_CameraScene;
}

void BM_Cameras_RenderCameras(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    CameraFrameScene* scene = device != nullptr ? CameraScene() : nullptr;
    if (scene == nullptr)
    {
        state.SkipWithError("no OpenGL ES context or no GUI texture shader");
        return;
    }
    RenderManager& manager = GetRenderManager();
    for (auto _ : state)
    {
        device->BeginFrame();
        manager.RenderCameras(0);
        device->EndFrame();
        device->FinishRendering();
    }
}
BENCHMARK(BM_Cameras_RenderCameras)->Unit(benchmark::kMillisecond);

void BM_Cameras_HandWrittenClearsAndQuads(benchmark::State& state)
{
    GfxDeviceGLES* device = Device();
    GUITextureScene* gui = device != nullptr && CameraScene() != nullptr ? GUIScene() : nullptr;
    if (gui == nullptr)
    {
        state.SkipWithError("no OpenGL ES context or no GUI texture shader");
        return;
    }
    const RavidoDev::FastPropertyName mainTex("_MainTex");
    gui->material->SetTexture(mainTex, gui->texture);
    ShaderPassContext& context = GetSharedPassContext();
    const float tileWidth = static_cast<float>(kScreenWidth) / kCameraGrid;
    const float tileHeight = static_cast<float>(kScreenHeight) / kCameraGrid;
    for (auto _ : state)
    {
        device->BeginFrame();
        for (int camera = 0; camera < kCameras; ++camera)
        {
            const Rectf tile = CameraTile(camera);
            const RectT<int> viewport(static_cast<int>(tile.x * kScreenWidth), static_cast<int>(tile.y * kScreenHeight),
                static_cast<int>(tileWidth), static_cast<int>(tileHeight));
            device->SetViewport(viewport);
            device->SetScissorRect(viewport);
            device->Clear(kGfxClearAll, CameraClearColor(camera), 1.0f, 0);
            device->DisableScissor();
            LoadPixelMatrix(Rectf(0.0f, 0.0f, tileWidth, tileHeight), *device, true, false);
            const Rectf box(tileWidth * 0.5f - 32.0f, tileHeight * 0.5f - 32.0f, 64.0f, 64.0f);
            DrawImmediateGUIQuad(*device, *gui->material, context, box);
        }
        device->EndFrame();
        device->FinishRendering();
    }
    gui->material->SetTexture(mainTex, nullptr);
}
BENCHMARK(BM_Cameras_HandWrittenClearsAndQuads)->Unit(benchmark::kMillisecond);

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
    if (reporter.CPURatio("BM_Cameras_RenderCameras", "BM_Cameras_HandWrittenClearsAndQuads", cameras))
        printf("BM_Cameras_RenderCameras / BM_Cameras_HandWrittenClearsAndQuads (CPU time, bound 1.5): %s\n",
            cameras.Text().c_str());
}
} // namespace

int main(int argc, char** argv)
{
    // Shader property names wait for the runtime's start-up until the memory manager runs.
    MemoryManager::StaticInitialize();
    // The texture layer's upload hooks, as the player runs the streamed uploads.
    Texture::InitializeClass();
    RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    Texture::CleanupClass();
    return 0;
}
