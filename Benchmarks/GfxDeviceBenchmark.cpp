// The graphics device core on the recording device: the dynamic vertex buffer path (get a chunk,
// write 64 KiB of vertices, release, draw) beside a memcpy of the same bytes; dynamic batching of
// 100 small meshes under their own matrices beside a memcpy of the bytes it writes (the reference
// transforms nothing); 1,000 mesh render nodes through the mesh renderers' multiple draw beside the
// strided vertex kernel alone over the same vertices (bound 2); 10,000 four-vertex sprites through
// the sprite renderers' multiple draw beside a memcpy of their vertex bytes (bound 4); 10,000 halo
// strips through the halo manager's blocks and geometry jobs into the dynamic buffer beside a
// memcpy of their vertex bytes (bound 3); preparing the
// parameter buffer of a 20-parameter program beside a hand-written loop doing the same work: each
// parameter's property looked up in a flat array of the sheet's values sorted by property, then
// its values copied; texture-id look-ups beside std::unordered_map; property-sheet look-ups beside
// a binary search of a sorted (id, value) array, the sheet's hash and flat form beside the same
// work on one contiguous block, and interning known property names beside
// std::unordered_map::find; 16,250 legacy particles' camera-facing quads beside a memcpy of their
// vertex bytes (bound 3); one geometry job of 100,000 particle billboards beside a memcpy of its
// vertex bytes (bound 3); 1,000 canvas elements built into batches beside the build's least work
// written plainly (bound 1.5) and beside the geometry job alone, and their depth sort beside a
// plain sort (bound 3). Ratios above 1 mean the engine is slower.
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Modules/ParticleSystem/ParticleSystemVertexGeneration.h"
#include "Modules/ParticlesLegacy/LegacyParticleQuads.h"
#include "Modules/UI/BatchPreparation.h"
#include "Modules/UI/CanvasBatchBuilder.h"
#include "Modules/UI/DepthSort.h"
#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererType.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Math/Simd/Lanes.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Lighting/LightingEffectDraw.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderingNodeData.h"
#include "Runtime/Meshes/Renderers/RenderMultipleMeshes.h"
#include "Runtime/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteDrawing.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

// Dynamic batching: 100 small meshes (24 vertices of position, normal and texture coordinate, 36
// indices), each under its own matrix, written into one chunk and drawn once; the reference copies
// the same vertex and index bytes.
const unsigned kBatchedMeshes = 100;
const unsigned kBatchedMeshVertices = 24;
const unsigned kBatchedMeshIndices = 36;
const unsigned kBatchedStride = 32;
const unsigned kBatchedChannels
    = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);

struct BatchedMeshSource
{
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    VertexBufferData data;
    std::vector<Matrix4x4f> matrices;
};

const BatchedMeshSource& BatchedMesh()
{
    static BatchedMeshSource s_Mesh;
    if (s_Mesh.vertices.empty())
    {
        s_Mesh.vertices.resize(kBatchedMeshVertices * kBatchedStride / sizeof(float));
        for (size_t i = 0; i < s_Mesh.vertices.size(); ++i)
            s_Mesh.vertices[i] = static_cast<float>(i % 7) * 0.25f;
        for (unsigned i = 0; i < kBatchedMeshIndices; ++i)
            s_Mesh.indices.push_back(static_cast<uint16_t>(i % kBatchedMeshVertices));
        VertexBufferData& data = s_Mesh.data;
        data.channels.channels[kShaderChannelVertex] = ChannelInfo { 0, 0, kVertexFormatFloat, 3 };
        data.channels.channels[kShaderChannelNormal] = ChannelInfo { 0, 12, kVertexFormatFloat, 3 };
        data.channels.channels[kShaderChannelTexCoord0] = ChannelInfo { 0, 24, kVertexFormatFloat, 2 };
        data.streams[0] = VertexBufferData::Stream { 0, kBatchedStride };
        data.buffer = reinterpret_cast<const uint8_t*>(s_Mesh.vertices.data());
        data.vertexCount = kBatchedMeshVertices;
        for (unsigned mesh = 0; mesh < kBatchedMeshes; ++mesh)
        {
            Matrix4x4f matrix = Matrix4x4f::identity;
            matrix.SetPosition(Vector3f(static_cast<float>(mesh), 0.5f, -2.0f));
            s_Mesh.matrices.push_back(matrix);
        }
    }
    return s_Mesh;
}

void BM_DynamicBatching_Engine(benchmark::State& state)
{
    RecordingGfxDevice device;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    const BatchedMeshSource& mesh = BatchedMesh();
    for (auto _ : state)
    {
        device.BeginDynamicBatching(channels, kBatchedChannels, kBatchedStride, nullptr,
            kBatchedMeshes * kBatchedMeshVertices, kBatchedMeshes * kBatchedMeshIndices, kPrimitiveTriangles);
        for (unsigned i = 0; i < kBatchedMeshes; ++i)
            device.DynamicBatchMesh(mesh.matrices[i], mesh.data, 0, kBatchedMeshVertices, mesh.indices.data(),
                kBatchedMeshIndices, kGfxTransformVerticesNone);
        device.EndDynamicBatching(kNoScaleTransform);
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        device.ClearCalls();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatchedMeshes);
}

void BM_DynamicBatching_Memcpy(benchmark::State& state)
{
    const BatchedMeshSource& mesh = BatchedMesh();
    const size_t vertexBytes = kBatchedMeshVertices * kBatchedStride;
    const size_t indexBytes = kBatchedMeshIndices * sizeof(uint16_t);
    std::vector<uint8_t> vertices(kBatchedMeshes * vertexBytes);
    std::vector<uint8_t> indices(kBatchedMeshes * indexBytes);
    for (auto _ : state)
    {
        for (unsigned i = 0; i < kBatchedMeshes; ++i)
        {
            memcpy(vertices.data() + i * vertexBytes, mesh.data.buffer, vertexBytes);
            memcpy(indices.data() + i * indexBytes, mesh.indices.data(), indexBytes);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatchedMeshes);
}

// The mesh renderers' multiple draw: 1,000 instances of one small mesh (24 vertices of position,
// normal and texture coordinate, 36 indices), each under its own matrix, as render nodes of one
// queue drawn in dynamic batches on the recording device; the reference is the strided vertex
// kernel alone transforming the same vertices under the same matrices (bound 2).
const unsigned kRendererMeshes = 1000;

struct MeshQueueScene
{
    explicit MeshQueueScene(RecordingGfxDevice& device)
        : previous(GetUncheckedGfxDevice())
    {
        SetGfxDevice(&device);
        mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(mesh);
        std::vector<Vector3f> positions(kBatchedMeshVertices);
        std::vector<Vector3f> normals(kBatchedMeshVertices, Vector3f(0.0f, 1.0f, 0.0f));
        std::vector<Vector2f> uvs(kBatchedMeshVertices);
        for (unsigned vertex = 0; vertex < kBatchedMeshVertices; ++vertex)
        {
            positions[vertex] = Vector3f(float(vertex % 5), float(vertex / 5), 0.25f * float(vertex % 3));
            uvs[vertex] = Vector2f(0.1f * float(vertex % 10), 0.05f * float(vertex));
        }
        mesh->SetVertices(positions.data(), kBatchedMeshVertices);
        mesh->SetNormals(normals.data(), kBatchedMeshVertices);
        mesh->SetUv(0, uvs.data(), kBatchedMeshVertices);
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(BatchedMesh().indices.data(), kBatchedMeshIndices, 0, kPrimitiveTriangles);
        mesh->CreateMeshIfNeeded();
        mesh->GetVertexBufferData(vertices);
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        for (unsigned index = 0; index < kRendererMeshes; ++index)
        {
            const int dataOffset = queue.ReserveAdditionalData(sizeof(MeshRenderingNodeData));
            const int node = queue.AddNode();
            RenderNodeQueue::Node& entry = queue.GetNode(node);
            entry.worldMatrix.SetTranslate(Vector3f(float(index % 40), float(index / 40), -2.0f));
            entry.transformType = 0;
            entry.rendererType = kRendererMesh;
            entry.rendererDataOffset = dataOffset;
            entry.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
            reinterpret_cast<MeshRenderingNodeData*>(queue.GetExtraData(dataOffset))
                ->Init(mesh, nullptr, mesh->GetInstanceID(), nullptr);
            BatchInstanceData instance = {};
            instance.worldMatrix = entry.worldMatrix;
            instance.nodeIndex = node;
            instance.subMeshIndex = 0;
            instances.push_back(instance);
        }
    }
    ~MeshQueueScene()
    {
        queue.Cleanup();
        DestroySingleObject(mesh);
        SetGfxDevice(previous);
    }

    GfxDevice* previous;
    Mesh* mesh = nullptr;
    VertexBufferData vertices;
    ChannelAssigns channels;
    RenderNodeQueue queue;
    std::vector<BatchInstanceData> instances;
};

void BM_RenderMultipleMeshes_Engine(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetCopyDrawIndices(false);
    MeshQueueScene scene(device);
    const RenderMultipleMeshData data { scene.instances.data(), static_cast<int32_t>(scene.instances.size()), true };
    for (auto _ : state)
    {
        RenderMultipleMeshes(scene.queue, data, scene.channels, true);
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        device.ClearCalls();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRendererMeshes);
}

void BM_RenderMultipleMeshes_StridedKernel(benchmark::State& state)
{
    RecordingGfxDevice device;
    MeshQueueScene scene(device);
    std::vector<uint8_t> destination(size_t(kRendererMeshes) * kBatchedMeshVertices * kBatchedStride);
    for (auto _ : state)
    {
        uint8_t* out = destination.data();
        for (const BatchInstanceData& instance : scene.instances)
            out += kBatchedStride
                * TransformVertices(out, instance.worldMatrix, scene.vertices, 0, kBatchedMeshVertices,
                    kBatchedChannels, kGfxTransformVerticesNone);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRendererMeshes);
}

// Sprites: 10,000 sprite renderers of one four-vertex sprite drawn through their multiple draw on
// the recording device (geometry jobs into dynamic chunks); the reference copies the same vertex
// bytes (bound 4).
const int kSprites = 10000;

struct SpriteScene
{
    explicit SpriteScene(RecordingGfxDevice& device)
        : previous(GetUncheckedGfxDevice())
    {
        SetGfxDevice(&device);
        texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        texture->InitTexture(32, 32, kTexFormatRGBA32, 0);
        sprite = VELTO_NEW(Sprite, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(sprite);
        sprite->Initialize(texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 100.0f, 0, kSpriteMeshTypeFullRect,
            Vector4f(0, 0, 0, 0), false, nullptr);
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        for (int index = 0; index < kSprites; ++index)
        {
            SpriteRenderer* renderer = VELTO_NEW(SpriteRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
            Object::AllocateAndAssignInstanceID(renderer);
            renderer->SetSprite(PPtr<Sprite>(sprite));
            renderers.push_back(renderer);
            BatchInstanceData instance = {};
            instance.worldMatrix.SetTranslate(Vector3f(float(index % 100), float(index / 100), 0.0f));
            instance.renderer = renderer;
            instance.nodeIndex = -1;
            instance.batchRecord = renderer->GetBatchRecord();
            instances.push_back(instance);
        }
    }
    ~SpriteScene()
    {
        for (SpriteRenderer* renderer : renderers)
            DestroySingleObject(renderer);
        DestroySingleObject(sprite);
        DestroySingleObject(texture);
        SetGfxDevice(previous);
    }

    GfxDevice* previous;
    Texture2D* texture = nullptr;
    Sprite* sprite = nullptr;
    ChannelAssigns channels;
    std::vector<SpriteRenderer*> renderers;
    std::vector<BatchInstanceData> instances;
};

void BM_SpriteRenderMultiple_Engine(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetCopyDrawIndices(false);
    SpriteScene scene(device);
    const RenderMultipleMeshData data { scene.instances.data(), kSprites, true };
    for (auto _ : state)
    {
        scene.renderers[0]->RenderMultiple(data, scene.channels);
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        device.ClearCalls();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
}

void BM_SpriteRenderMultiple_Memcpy(benchmark::State& state)
{
    RecordingGfxDevice device;
    SpriteScene scene(device);
    const size_t spriteBytes = 4 * CalculateSpriteVertexSize(CalculateSpriteChannelMask(scene.channels));
    const std::vector<uint8_t> source(spriteBytes, 0x3C);
    std::vector<uint8_t> destination(spriteBytes * kSprites);
    for (auto _ : state)
    {
        for (int index = 0; index < kSprites; ++index)
            memcpy(destination.data() + spriteBytes * size_t(index), source.data(), spriteBytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
}

// The sprites' work written plainly, one sprite at a time: each sprite's four corners transformed by
// its matrix, its colour and uvs written beside them and its six indices offset into one buffer; no
// renderers, geometry references, jobs or draws. It was the floor the bound was judged by until the
// engine's runs of repeated sprites (one four-lane pass a run) went below it; it stays as the plain
// form beside the engine.
void BM_SpriteRenderMultiple_Plain(benchmark::State& state)
{
    RecordingGfxDevice device;
    SpriteScene scene(device);
    SharedSpriteRenderData* geometry = scene.sprite->GetRenderDataForPlayMode().AcquireSharedData();
    const SpriteVertex* vertices = geometry->vertices.data();
    const unsigned vertexCount = unsigned(geometry->vertices.size());
    const unsigned indexCount = unsigned(geometry->indices.size());
    const size_t stride = sizeof(Vector3f) + sizeof(ColorRGBA32) + sizeof(Vector2f);
    std::vector<uint8_t> vertexBytes(stride * vertexCount * kSprites);
    std::vector<uint16_t> indexOut(size_t(indexCount) * kSprites);
    ColorRGBA32 color;
    color.Set(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    for (auto _ : state)
    {
        uint8_t* out = vertexBytes.data();
        uint16_t* indices = indexOut.data();
        unsigned base = 0;
        for (const BatchInstanceData& instance : scene.instances)
        {
            // A draw holds at most 0x7FFF vertices: the next one starts its indices over.
            if (base + vertexCount > 0x7FFF)
                base = 0;
            for (unsigned vertex = 0; vertex < vertexCount; ++vertex)
            {
                const Vector3f position = instance.worldMatrix.MultiplyPoint3(vertices[vertex].pos);
                memcpy(out, &position, sizeof(position));
                memcpy(out + sizeof(Vector3f), &color, sizeof(color));
                memcpy(out + sizeof(Vector3f) + sizeof(ColorRGBA32), &vertices[vertex].uv, sizeof(Vector2f));
                out += stride;
            }
            for (unsigned index = 0; index < indexCount; ++index)
                indices[index] = uint16_t(geometry->indices[index] + base);
            indices += indexCount;
            base += vertexCount;
        }
        benchmark::ClobberMemory();
    }
    geometry->Release();
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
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
        // Emptied with its capacity kept, as a draw loop reuses its buffer.
        buffer.resize_uninitialized(0);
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

// Halos: 10,000 halos in front of an identity view, each a strip of 21 vertices, built into
// blocks, written by the geometry jobs into one dynamic chunk and drawn.
const int kBenchHaloCount = 10000;
const size_t kHaloStripBytes = HaloManager::kVerticesPerHalo * sizeof(LightingEffectVertex);

HaloManager& BenchHalos()
{
    static HaloManager* s_Halos = []
    {
        HaloManager* halos = new HaloManager();
        for (int i = 0; i < kBenchHaloCount; ++i)
        {
            const Vector3f position(static_cast<float>(i % 100) - 50.0f, static_cast<float>(i / 100) - 50.0f,
                -5.0f - static_cast<float>(i % 37));
            halos->UpdateHalo(halos->AddHalo(), position, ColorRGBA32(255, 200, 120, 255), 1.0f, 1u);
        }
        return halos;
    }();
    return *s_Halos;
}

void BM_HaloStrips_Engine(benchmark::State& state)
{
    RecordingGfxDevice device;
    HaloManager& halos = BenchHalos();
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    for (auto _ : state)
    {
        dynamic_array<HaloManager::GeometryBlock*> blocks(kMemTempAlloc);
        halos.BuildGeometryBlocks(Matrix4x4f::identity, 0xFFFFFFFFu, blocks);
        const DynamicVBOChunkHandle chunk = ScheduleLightingEffectBlocks(
            device, blocks, HaloManager::kVerticesPerHalo, &HaloManager::RenderGeometryJob, kPrimitiveTriangleStrip);
        device.GetDynamicVBO().DrawChunk(chunk, channels, kLightingEffectChannels, nullptr);
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        device.ClearCalls();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBenchHaloCount * kHaloStripBytes);
}

void BM_HaloStrips_Memcpy(benchmark::State& state)
{
    const std::vector<uint8_t> source(kBenchHaloCount * kHaloStripBytes, 0x5A);
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state)
    {
        memcpy(destination.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBenchHaloCount * kHaloStripBytes);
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

// Canvas batches: 1,000 quads in a grid whose neighbours overlap, in four panels of one material
// each, built through the whole chain (gather, depth sort, batches, geometry job) beside the
// build's floor (bound 1.5) and the geometry job's writing alone over the same instructions; the
// depth sort of 5,000 of them, the four materials taking turns, beside a std::sort by material and
// texture that skips the overlap tests (bound 3).
struct CanvasBenchFixture
{
    Mesh* quad = nullptr;
    std::vector<Velto::Material*> materials;
    std::vector<UI::UIInstruction> instructions;
    std::vector<UI::TransformGeometryInstruction> geometry;
    unsigned vertexTotal = 0;
    unsigned indexTotal = 0;

    // Panels: the materials take a quarter of the grid each; else they take turns.
    CanvasBenchFixture(int count, bool panels)
    {
        quad = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(quad);
        const Vector3f corners[] = { Vector3f(0, 0, 0), Vector3f(0, 12, 0), Vector3f(12, 12, 0), Vector3f(12, 0, 0) };
        const uint16_t indices[] = { 0, 1, 2, 2, 3, 0 };
        quad->SetVertices(corners, 4);
        quad->SetSubMeshCount(1);
        quad->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        quad->RecalculateBounds();
        for (int i = 0; i < 4; ++i)
        {
            materials.push_back(VELTO_NEW(Velto::Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault));
            Object::AllocateAndAssignInstanceID(materials.back());
        }
        for (int i = 0; i < count; ++i)
        {
            UI::UIInstruction u;
            u.meshData = quad->AcquireSharedMeshData();
            u.count = 1;
            u.subMeshes[0] = quad->GetSubMesh(0);
            u.materials[0] = materials[size_t(panels ? i * 4 / count : i % 4)]->GetInstanceID();
            u.matrix.SetTranslate(Vector3f(float(i % 50) * 10.0f, float(i / 50) * 10.0f, 0.0f));
            u.localBounds = MinMaxAABB(quad->GetBounds());
            u.canvasBounds = MinMaxAABB(
                u.matrix.MultiplyPoint3(u.localBounds.m_Min), u.matrix.MultiplyPoint3(u.localBounds.m_Max));
            UI::SetOverlapBoxes(u.canvasBounds, u.lowerBox, u.upperBox);
            u.depth = i;
            instructions.push_back(u);
            UI::TransformGeometryInstruction g;
            g.meshData = u.meshData;
            g.vertexCount = 4;
            g.indexCount = 6;
            g.matrix = u.matrix;
            g.hasGeometry = true;
            geometry.push_back(g);
            vertexTotal += 4;
            indexTotal += 6;
        }
    }
    ~CanvasBenchFixture()
    {
        for (UI::UIInstruction& u : instructions)
            u.ClearSharedMeshData();
        for (Velto::Material* material : materials)
            DestroySingleObject(material);
        DestroySingleObject(quad);
    }
    std::vector<UI::RenderableUIInstruction> Renderables() const
    {
        std::vector<UI::RenderableUIInstruction> out;
        for (const UI::UIInstruction& u : instructions)
        {
            UI::RenderableUIInstruction r;
            if (UI::BuildRenderableUIInstruction(u, 0, true, r))
            {
                r.index = int32_t(out.size());
                out.push_back(r);
            }
        }
        return out;
    }
};

// The recording device is the current one while it lives.
struct ScopedRecordingDevice
{
    RecordingGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    ScopedRecordingDevice() { SetGfxDevice(&device); }
    ~ScopedRecordingDevice() { SetGfxDevice(previous); }
};

void BM_UpdateBatches_Engine(benchmark::State& state)
{
    ScopedRecordingDevice scoped;
    CanvasBenchFixture fixture(1000, true);
    UI::Batches batches;
    UI::CanvasJobData job;
    for (auto _ : state)
    {
        UI::WaitOnBatchGeneration(batches);
        UI::ScheduleUIJobsForInstructions(batches, unsigned(fixture.instructions.size()), fixture.instructions.data(),
            1.0f, fixture.vertexTotal, fixture.indexTotal, &job);
        UI::WaitOnBatchGeneration(batches);
        scoped.device.ClearCalls();
        benchmark::ClobberMemory();
    }
    batches.Destroy();
}

void BM_UpdateBatches_GeometryJob(benchmark::State& state)
{
    ScopedRecordingDevice scoped;
    CanvasBenchFixture fixture(1000, true);
    std::vector<uint8_t> vertices(fixture.vertexTotal * UI::kCanvasVertexStride);
    std::vector<uint16_t> indices(fixture.indexTotal);
    for (auto _ : state)
    {
        UI::WriteCanvasGeometry(fixture.geometry.data(), fixture.geometry.size(), false, vertices.data(),
            fixture.vertexTotal, indices.data(), fixture.indexTotal);
        benchmark::ClobberMemory();
    }
}

// The least work the build's steps ask for over the same instructions, written plainly for this
// canvas with its memory kept from run to run: gather each drawable sub-mesh whole with its mesh
// reference (one material look-up per run of one material), test it against the stored boxes of
// the cells it covers at the canvas's own cell size, sort packed keys, copy the records whole in
// that order, cut them into runs of one material and texture writing one geometry record each,
// then the geometry job. It leaves out the property sheets (four here), the job fences and the
// clip-rect rules (no clipping here).
struct FloorCellEntry
{
    Vector4f lower;
    int32_t depth;
    int32_t material;
    uint32_t texture;
};

void BM_UpdateBatches_Floor(benchmark::State& state)
{
    ScopedRecordingDevice scoped;
    CanvasBenchFixture fixture(1000, true);
    const size_t count = fixture.instructions.size();
    std::vector<UI::RenderableUIInstruction> gathered(count), sorted(count);
    std::vector<UI::TransformGeometryInstruction> geometry(count);
    std::vector<UI::DepthSortKey> keys(count);
    std::vector<uint8_t> vertices(fixture.vertexTotal * UI::kCanvasVertexStride);
    std::vector<uint16_t> indices(fixture.indexTotal);
    std::vector<std::vector<FloorCellEntry>> cells;
    for (auto _ : state)
    {
        // Gather.
        int32_t liveMaterial = 0;
        MinMaxAABB bounds;
        size_t n = 0;
        for (const UI::UIInstruction& u : fixture.instructions)
        {
            UI::RenderableUIInstruction& r = gathered[n];
            UI::CopyToRenderableUIInstruction(u, 0, r);
            r.index = int32_t(n);
            if (r.material != liveMaterial)
            {
                if (Object::IDToPointer(r.material) == nullptr)
                    continue;
                liveMaterial = r.material;
            }
            r.meshData->AddRef();
            bounds.Encapsulate(r.canvasBounds);
            ++n;
        }
        // Depth sort over a dense grid at the canvas's cell size.
        const Vector3f size = bounds.m_Max - bounds.m_Min;
        const int cellSize = std::max(1, int(std::max(size.x, size.y) * 0.1f));
        const float reciprocal = 1.0f / float(cellSize);
        const int x0 = int(std::floor(bounds.m_Min.x * reciprocal)), y0 = int(std::floor(bounds.m_Min.y * reciprocal));
        const int width = int(std::ceil(bounds.m_Max.x * reciprocal)) - x0;
        const int height = int(std::ceil(bounds.m_Max.y * reciprocal)) - y0;
        cells.resize(size_t(width) * size_t(height));
        for (std::vector<FloorCellEntry>& cell : cells)
            cell.clear();
        for (size_t i = 0; i < n; ++i)
        {
            const UI::RenderableUIInstruction& r = gathered[i];
            const int cx0 = int(std::floor(r.lowerBox.x * reciprocal)) - x0;
            const int cx1 = -int(std::floor(r.lowerBox.z * reciprocal)) - x0;
            const int cy0 = int(std::floor(r.lowerBox.y * reciprocal)) - y0;
            const int cy1 = -int(std::floor(r.lowerBox.w * reciprocal)) - y0;
            const math::lanes::Register upper = math::lanes::load(r.upperBox.GetPtr());
            int depth = 0;
            for (int x = cx0; x < cx1; ++x)
                for (int y = cy0; y < cy1; ++y)
                {
                    int best = -1;
                    bool breaks = false;
                    for (const FloorCellEntry& e : cells[size_t(x) * size_t(height) + size_t(y)])
                    {
                        if (!math::lanes::allSet(math::lanes::greater(upper, math::lanes::load(e.lower.GetPtr())))
                            || e.depth < best)
                            continue;
                        if (e.depth > best)
                            breaks = false;
                        best = e.depth;
                        breaks = breaks || e.material != r.material || e.texture != r.textureID;
                    }
                    depth = std::max(depth, best < 0 || breaks ? best + 1 : best);
                }
            const FloorCellEntry entry = { r.lowerBox, depth, r.material, r.textureID };
            for (int x = cx0; x < cx1; ++x)
                for (int y = cy0; y < cy1; ++y)
                    cells[size_t(x) * size_t(height) + size_t(y)].push_back(entry);
            UI::DepthSortEntry sortEntry = { r.index, depth, r.material, r.textureID, 0, 0, 0, 0 };
            keys[i] = UI::MakeDepthSortKey(sortEntry);
        }
        std::sort(keys.begin(), keys.begin() + std::ptrdiff_t(n));
        for (size_t i = 0; i < n; ++i)
            sorted[i] = gathered[size_t(UI::DepthSortKeyIndex(keys[i]))];
        // Runs of one material and texture, one geometry record each.
        UI::ProcessedUIInfo info;
        info.output = geometry.data();
        uint32_t baseVertex = 0;
        for (size_t i = 0; i < n; ++i)
        {
            const UI::RenderableUIInstruction& r = sorted[i];
            if (i == 0 || r.material != sorted[i - 1].material || r.textureID != sorted[i - 1].textureID
                || uint32_t(info.vertexTotal) - baseVertex + r.subMesh.vertexCount > UI::kMaxSubBatchVertices)
                baseVertex = uint32_t(info.vertexTotal);
            UI::CreateTransformGeometryInstruction(r, info, baseVertex);
            info.bounds.Encapsulate(r.canvasBounds);
        }
        UI::WriteCanvasGeometry(
            geometry.data(), n, false, vertices.data(), fixture.vertexTotal, indices.data(), fixture.indexTotal);
        for (size_t i = 0; i < n; ++i)
            gathered[i].meshData->Release();
        benchmark::DoNotOptimize(info.bounds);
        benchmark::ClobberMemory();
    }
}

void BM_SortForBatching_Engine(benchmark::State& state)
{
    ScopedRecordingDevice scoped;
    CanvasBenchFixture fixture(5000, false);
    const std::vector<UI::RenderableUIInstruction> in = fixture.Renderables();
    std::vector<UI::RenderableUIInstruction> out(in.size());
    for (auto _ : state)
    {
        UI::SortForBatching(in.data(), int(in.size()), out.data(), 50);
        benchmark::ClobberMemory();
    }
}

void BM_SortForBatching_StdSort(benchmark::State& state)
{
    ScopedRecordingDevice scoped;
    CanvasBenchFixture fixture(5000, false);
    const std::vector<UI::RenderableUIInstruction> in = fixture.Renderables();
    std::vector<UI::RenderableUIInstruction> out(in.size());
    for (auto _ : state)
    {
        out = in;
        std::sort(out.begin(), out.end(),
            [](const UI::RenderableUIInstruction& a, const UI::RenderableUIInstruction& b)
            {
                if (a.material != b.material)
                    return a.material < b.material;
                if (a.textureID != b.textureID)
                    return a.textureID < b.textureID;
                return a.index < b.index;
            });
        benchmark::ClobberMemory();
    }
}

const int kSheetPropertyCount = 30;

// A sheet of 30 vectors and 30 textures, the names asked for in a shuffled order, and the same
// values as sorted (id, value) arrays.
struct SheetFixture
{
    ShaderPropertySheet sheet;
    ShaderPropertySheet empty;
    std::vector<RavidoDev::FastPropertyName> vectorNames;
    std::vector<RavidoDev::FastPropertyName> textureNames;
    std::vector<std::pair<int32_t, Vector4f>> sortedVectors;
    std::vector<std::pair<int32_t, RavidoDev::TexEnv>> sortedTextures;

    SheetFixture()
    {
        InitializeBuiltinShaderParamNames();
        for (int i = 0; i < kSheetPropertyCount; ++i)
        {
            const RavidoDev::FastPropertyName vector(("_SheetVector" + std::to_string(i)).c_str());
            const RavidoDev::FastPropertyName texture(("_SheetTexture" + std::to_string(i)).c_str());
            sheet.SetVector(vector, Vector4f(float(i), 1, 2, 3));
            sheet.SetTextureWithNoAuxiliaryProperties(texture, TextureID(100 + i), kTexDim2D);
            vectorNames.push_back(vector);
            textureNames.push_back(texture);
            sortedVectors.push_back({ vector.index, Vector4f(float(i), 1, 2, 3) });
            RavidoDev::TexEnv texEnv;
            texEnv.textureID = TextureID(100 + i);
            texEnv.dimension = kTexDim2D;
            sortedTextures.push_back({ texture.index, texEnv });
        }
        std::sort(sortedVectors.begin(), sortedVectors.end(),
            [](const std::pair<int32_t, Vector4f>& a, const std::pair<int32_t, Vector4f>& b)
            { return a.first < b.first; });
        std::sort(sortedTextures.begin(), sortedTextures.end(),
            [](const std::pair<int32_t, RavidoDev::TexEnv>& a, const std::pair<int32_t, RavidoDev::TexEnv>& b)
            { return a.first < b.first; });
        std::reverse(vectorNames.begin(), vectorNames.end());
        std::rotate(textureNames.begin(), textureNames.begin() + 7, textureNames.end());
        sheet.ComputeHash();
    }
};

template<typename Value>
const Value* FindSorted(const std::vector<std::pair<int32_t, Value>>& sorted, int32_t id)
{
    const auto found = std::lower_bound(sorted.begin(), sorted.end(), id,
        [](const std::pair<int32_t, Value>& entry, int32_t key) { return entry.first < key; });
    return found != sorted.end() && found->first == id ? &found->second : nullptr;
}

void BM_SheetGetVector_Engine(benchmark::State& state)
{
    SheetFixture fixture;
    for (auto _ : state)
    {
        float sum = 0;
        for (RavidoDev::FastPropertyName name : fixture.vectorNames)
        {
            RavidoDev::shaderprops::PropertyLocation location;
            sum += RavidoDev::shaderprops::GetVector(&fixture.sheet, &fixture.empty, name, location).x;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SheetGetVector_SortedArray(benchmark::State& state)
{
    SheetFixture fixture;
    for (auto _ : state)
    {
        float sum = 0;
        for (RavidoDev::FastPropertyName name : fixture.vectorNames)
            sum += FindSorted(fixture.sortedVectors, name.index)->x;
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SheetGetTexEnv_Engine(benchmark::State& state)
{
    SheetFixture fixture;
    for (auto _ : state)
    {
        unsigned sum = 0;
        for (RavidoDev::FastPropertyName name : fixture.textureNames)
        {
            RavidoDev::shaderprops::PropertyLocation location;
            sum += RavidoDev::shaderprops::GetTexEnv(&fixture.sheet, &fixture.empty, name, kTexDim2D, location)
                       .textureID;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SheetGetTexEnv_SortedArray(benchmark::State& state)
{
    SheetFixture fixture;
    for (auto _ : state)
    {
        unsigned sum = 0;
        for (RavidoDev::FastPropertyName name : fixture.textureNames)
        {
            const RavidoDev::TexEnv* texEnv = FindSorted(fixture.sortedTextures, name.index);
            if (texEnv->textureID != 0 && texEnv->dimension == kTexDim2D)
                sum += texEnv->textureID;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SheetComputeHash_Engine(benchmark::State& state)
{
    SheetFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.sheet.ComputeHash());
}

// The same bytes hashed as one block: names, offsets, flags and values copied together.
void BM_SheetComputeHash_Contiguous(benchmark::State& state)
{
    SheetFixture fixture;
    const ShaderPropertySheet& sheet = fixture.sheet;
    const int count = sheet.GetPropertyCount();
    std::vector<uint8_t> bytes(9 * count + sheet.GetValueSize());
    for (int i = 0; i < count; ++i)
    {
        const int32_t name = sheet.GetName(i).index;
        const int32_t offset = sheet.GetValueOffset(i);
        memcpy(&bytes[4 * i], &name, 4);
        memcpy(&bytes[4 * count + 4 * i], &offset, 4);
        bytes[8 * count + i] = sheet.GetFlags(i);
    }
    memcpy(&bytes[9 * count], sheet.GetValueBytes(), sheet.GetValueSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(MurmurHash2A(bytes.data(), static_cast<int>(bytes.size()), 0x9747B28C));
}

void BM_SheetSerializeTo_Engine(benchmark::State& state)
{
    SheetFixture fixture;
    std::vector<uint8_t> flat(fixture.sheet.GetSerializeSize());
    for (auto _ : state)
    {
        fixture.sheet.SerializeTo(flat.data());
        benchmark::ClobberMemory();
    }
}

void BM_SheetSerializeTo_Memcpy(benchmark::State& state)
{
    SheetFixture fixture;
    std::vector<uint8_t> source(fixture.sheet.GetSerializeSize(), 0x5A);
    std::vector<uint8_t> flat(source.size());
    for (auto _ : state)
    {
        memcpy(flat.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
}

const int kKnownNameCount = 64;

std::vector<std::string> KnownNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < kKnownNameCount; ++i)
        names.push_back("_KnownPropertyName" + std::to_string(i * 7919 % 1000));
    return names;
}

void BM_FastPropertyNameInit_Engine(benchmark::State& state)
{
    const std::vector<std::string> names = KnownNames();
    for (const std::string& name : names)
        RavidoDev::GetFastPropertyIndexByName(name.c_str());
    for (auto _ : state)
    {
        int sum = 0;
        for (const std::string& name : names)
        {
            RavidoDev::FastPropertyName interned;
            interned.Init(name.c_str());
            sum += interned.index;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_FastPropertyNameInit_UnorderedMap(benchmark::State& state)
{
    const std::vector<std::string> names = KnownNames();
    std::unordered_map<std::string, int> map;
    for (const std::string& name : names)
        map.emplace(name, static_cast<int>(map.size()));
    for (auto _ : state)
    {
        int sum = 0;
        for (const std::string& name : names)
            sum += map.find(name)->second;
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_DynamicVBO_Engine);
BENCHMARK(BM_DynamicVBO_Memcpy);
BENCHMARK(BM_DynamicBatching_Engine);
BENCHMARK(BM_DynamicBatching_Memcpy);
BENCHMARK(BM_RenderMultipleMeshes_Engine);
BENCHMARK(BM_RenderMultipleMeshes_StridedKernel);
BENCHMARK(BM_SpriteRenderMultiple_Engine);
BENCHMARK(BM_SpriteRenderMultiple_Memcpy);
BENCHMARK(BM_SpriteRenderMultiple_Plain);
BENCHMARK(BM_PrepareValues_Engine);
BENCHMARK(BM_PrepareValues_HandWritten);
BENCHMARK(BM_TextureIdMap_Engine);
BENCHMARK(BM_TextureIdMap_UnorderedMap);
BENCHMARK(BM_HaloStrips_Engine);
BENCHMARK(BM_HaloStrips_Memcpy);
BENCHMARK(BM_GeometryJobs_Engine);
BENCHMARK(BM_GeometryJobs_OneThread);
BENCHMARK(BM_UpdateBatches_Engine);
BENCHMARK(BM_UpdateBatches_GeometryJob);
BENCHMARK(BM_UpdateBatches_Floor);
BENCHMARK(BM_SortForBatching_Engine);
BENCHMARK(BM_SortForBatching_StdSort);
BENCHMARK(BM_SheetGetVector_Engine);
BENCHMARK(BM_SheetGetVector_SortedArray);
BENCHMARK(BM_SheetGetTexEnv_Engine);
BENCHMARK(BM_SheetGetTexEnv_SortedArray);
BENCHMARK(BM_SheetComputeHash_Engine);
BENCHMARK(BM_SheetComputeHash_Contiguous);
BENCHMARK(BM_SheetSerializeTo_Engine);
BENCHMARK(BM_SheetSerializeTo_Memcpy);
BENCHMARK(BM_FastPropertyNameInit_Engine);
BENCHMARK(BM_FastPropertyNameInit_UnorderedMap);

// 16,250 legacy particles' mode-0 quads (the most one emitter holds) written as the legacy
// renderer writes them, beside a copy of the same vertex bytes. Bound 3.
const unsigned kLegacyQuadParticles = 16250;

std::vector<Particle>& LegacyQuadParticles()
{
    static std::vector<Particle> s_Particles;
    if (s_Particles.empty())
    {
        s_Particles.resize(kLegacyQuadParticles);
        for (unsigned i = 0; i < kLegacyQuadParticles; ++i)
        {
            Particle& particle = s_Particles[i];
            particle = Particle();
            particle.position = Vector3f(float(i % 128), float(i / 128), 10.0f);
            particle.size = 0.5f;
            particle.energy = particle.startEnergy = 1.0f;
            particle.color = ColorRGBA32(255, 128, 0, 255);
        }
    }
    return s_Particles;
}

void BM_LegacyParticleQuads_Engine(benchmark::State& state)
{
    const std::vector<Particle>& particles = LegacyQuadParticles();
    std::vector<LegacyParticleVertex> vertices(particles.size() * 4);
    LegacyQuadSettings settings;
    settings.toView.SetTranslate(Vector3f(0.0f, 0.0f, -20.0f));
    for (auto _ : state)
    {
        WriteLegacyParticleQuads(settings, particles.data(), kLegacyQuadParticles, vertices.data());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(vertices[5].position);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(vertices.size() * sizeof(LegacyParticleVertex)));
}

void BM_LegacyParticleQuads_Memcpy(benchmark::State& state)
{
    std::vector<LegacyParticleVertex> source(size_t(kLegacyQuadParticles) * 4);
    std::vector<LegacyParticleVertex> destination(source.size());
    std::memset(static_cast<void*>(source.data()), 1, source.size() * sizeof(LegacyParticleVertex));
    for (auto _ : state)
    {
        std::memcpy(
            static_cast<void*>(destination.data()), source.data(), source.size() * sizeof(LegacyParticleVertex));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(destination[5].position);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size() * sizeof(LegacyParticleVertex)));
}

BENCHMARK(BM_LegacyParticleQuads_Engine);
BENCHMARK(BM_LegacyParticleQuads_Memcpy);

// One geometry job of 100,000 camera-facing particles through the recording device's dynamic
// chunk (sheet and render-time modules off, as a plain emitter), beside a copy of its vertex bytes.
// Bound 3.
const unsigned kParticleJobParticles = 100000;

ParticleSystemParticles& ParticleJobParticles()
{
    static ParticleSystemParticles* s_Particles = nullptr;
    if (s_Particles == nullptr)
    {
        s_Particles = VELTO_NEW(ParticleSystemParticles, kMemParticles)();
        std::vector<ParticleSystemParticle> records(kParticleJobParticles);
        for (unsigned i = 0; i < kParticleJobParticles; ++i)
        {
            ParticleSystemParticle& record = records[i];
            record = ParticleSystemParticle();
            record.position = Vector3f(float(i % 300), float(i / 300), 10.0f);
            record.size = 0.5f;
            record.rotation.z = 0.001f * float(i);
            record.color = ColorRGBA32(255, 128, 0, 255);
            record.startLifetime = record.lifetime = 5.0f;
        }
        s_Particles->AddParticles(records.data(), kParticleJobParticles, Vector3f(0, 0, 0));
    }
    return *s_Particles;
}

ParticleSystemGeometryJob* MakeParticleJob(ParticleSystemParticles& particles)
{
    void* memory = VELTO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ParticleSystemGeometryJob), 16);
    ParticleSystemGeometryJob* job = new (memory) ParticleSystemGeometryJob(kParticleJobParticles, false);
    ParticleSystemTempData& temp = job->tempData;
    temp.worldToCamera.SetScale(Vector3f(1, 1, -1));
    temp.localToWorld = Matrix4x4f::identity;
    temp.emitterRotation = Matrix4x4f::identity;
    temp.cameraVelocity = Vector3f(0, 0, 0);
    temp.tilesX = 1;
    temp.tilesY = 1;
    temp.perspectiveSizeFactor[0] = temp.perspectiveSizeFactor[1] = 0.0f;
    temp.orthographicSizeFactor[0] = 0.0f;
    temp.orthographicSizeFactor[1] = 100.0f;
    temp.emitterScale = Vector3f(1, 1, 1);
    ParticleSystemRendererData& renderer = job->rendererData;
    renderer = ParticleSystemRendererData();
    renderer.maxParticleSize = 0.5f;
    renderer.lengthScale = 2.0f;
    renderer.normalDirection = 1.0f;
    job->particles = &particles;
    __atomic_add_fetch(&particles.shareCount, 1, __ATOMIC_ACQ_REL);
    job->modules = VELTO_NEW(ParticleSystemNonIncrementalModules, kMemTempJobAlloc)();
    return job;
}

void BM_ParticleGeometryJob_Engine(benchmark::State& state)
{
    RecordingGfxDevice device;
    ParticleSystemParticles& particles = ParticleJobParticles();
    for (auto _ : state)
    {
        GeometryJobInstruction instruction = GeometryJobInstruction {};
        instruction.fence = device.GetGeometryJobFences().CreateID();
        instruction.data = MakeParticleJob(particles);
        instruction.vertexStride = sizeof(ParticleBillboardVertex);
        instruction.vertexCount = 4 * kParticleJobParticles;
        DynamicVBOChunkHandle handle;
        device.ScheduleDynamicVBOGeometryJobsInternal(
            &ParticleSystemGeometryJob::RenderJob, &instruction, 1, kPrimitiveTriangles, &handle);
        device.PutGeometryJobFence(instruction.fence);
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        device.ClearCalls();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kParticleJobParticles) * kParticleBillboardBytes);
}

void BM_ParticleGeometryJob_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kParticleJobParticles) * kParticleBillboardBytes, 1);
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(destination[5]);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

BENCHMARK(BM_ParticleGeometryJob_Engine);
BENCHMARK(BM_ParticleGeometryJob_Memcpy);

void PrintRatios(const RatioReporter& reporter)
{
    // The fourth entry says what the reference leaves out, when it is a bound rather than the same work.
    const char* pairs[][4]
        = { { "dynamic VBO", "BM_DynamicVBO_Engine", "BM_DynamicVBO_Memcpy", "a copy of the bytes: no chunk, no draw" },
              { "batching", "BM_DynamicBatching_Engine", "BM_DynamicBatching_Memcpy",
                  "a copy of the bytes it writes: transforms nothing" },
              { "mesh nodes (2)", "BM_RenderMultipleMeshes_Engine", "BM_RenderMultipleMeshes_StridedKernel",
                  "the vertex kernel alone: no node, state or draw" },
              { "sprites (4)", "BM_SpriteRenderMultiple_Engine", "BM_SpriteRenderMultiple_Memcpy",
                  "a copy of their vertex bytes: no transform, no draw" },
              { "sprites plain", "BM_SpriteRenderMultiple_Plain", "BM_SpriteRenderMultiple_Memcpy",
                  "a copy of their vertex bytes: no transform, no draw" },
              { "sprites to plain", "BM_SpriteRenderMultiple_Engine", "BM_SpriteRenderMultiple_Plain",
                  "the sprites one at a time, hand-written: no renderers, references, jobs or draws" },
              { "halos (3)", "BM_HaloStrips_Engine", "BM_HaloStrips_Memcpy",
                  "a copy of their vertex bytes: no blocks, view transform or draw" },
              { "PrepareValues", "BM_PrepareValues_Engine", "BM_PrepareValues_HandWritten" },
              { "TextureIdMap", "BM_TextureIdMap_Engine", "BM_TextureIdMap_UnorderedMap" },
              { "geometry jobs", "BM_GeometryJobs_Engine", "BM_GeometryJobs_OneThread" },
              // The canvas build is bounded against its floor: the geometry job alone leaves out the
              // gather, depth sort, sort and batches every build does, which put the floor itself at
              // twice the job.
              { "UI batches", "BM_UpdateBatches_Engine", "BM_UpdateBatches_GeometryJob",
                  "the geometry job's writing alone: no gather, sort or batches" },
              { "UI floor", "BM_UpdateBatches_Floor", "BM_UpdateBatches_GeometryJob",
                  "the geometry job's writing alone: no gather, sort or batches" },
              { "UI to floor (1.5)", "BM_UpdateBatches_Engine", "BM_UpdateBatches_Floor",
                  "the build's least work, hand-written: no sheets, fences or clip rules" },
              { "UI sort (3)", "BM_SortForBatching_Engine", "BM_SortForBatching_StdSort",
                  "a sort by material and texture: no overlap tests" },
              { "sheet GetVector", "BM_SheetGetVector_Engine", "BM_SheetGetVector_SortedArray" },
              { "sheet GetTexEnv", "BM_SheetGetTexEnv_Engine", "BM_SheetGetTexEnv_SortedArray" },
              { "sheet hash", "BM_SheetComputeHash_Engine", "BM_SheetComputeHash_Contiguous" },
              { "sheet flatten", "BM_SheetSerializeTo_Engine", "BM_SheetSerializeTo_Memcpy",
                  "a copy of one contiguous block: nothing gathered" },
              { "name Init", "BM_FastPropertyNameInit_Engine", "BM_FastPropertyNameInit_UnorderedMap" },
              { "legacy quads (3)", "BM_LegacyParticleQuads_Engine", "BM_LegacyParticleQuads_Memcpy",
                  "a copy of their vertex bytes: no corners, frames or draw" },
              { "particle job (3)", "BM_ParticleGeometryJob_Engine", "BM_ParticleGeometryJob_Memcpy",
                  "a copy of its vertex bytes: no corners, colours or sizes" } };
    printf("\nengine time / reference time\n");
    for (const auto& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[1], pair[2], ratio))
            printf("  %-14s %s  (reference %s)%s\n", pair[0], ratio.Text().c_str(), pair[2] + 3,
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
