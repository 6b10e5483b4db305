// The terrain's base map and height edits beside honest references:
// - the base map of four 512 x 512 layers over a 512 alphamap into a 512 base map, beside plain
//   loops doing the same work: reading the layers and the alphamap, blending the same texels by
//   the same weights in floats, the companion map, and both maps' mips (bound 1.5);
// - a 64 x 64 height edit of a 513 x 513 terrain whose patch errors wait (delayed), beside the same
//   edit recomputing them at once (bound 1: putting the work off must not cost more);
// - the patch choice of one camera over four linked 513 x 513 terrains (levels by screen-space
//   error, then the stitching across their borders, then the drawn list), beside filling the
//   vertices of the patches it draws (bound 2);
// - a frame of 10,000 legacy trees on the recording device (classified by the binary tree, near
//   ones as mesh renderers with their per-frame values, far leaves as billboard batches kept
//   across frames), beside building the billboard mesh of all of them (bound 3: the reference
//   does less, once per frame);
// - the mesh of a 16 x 16-cell grass patch, two objects a cell, beside a loop writing as many
//   vertices into the same mesh channels (bound 3: the objects' spots, noise and heights cost);
// - the tree wind step with 1,000 local winds to advance, beside 1,000 plain advances of as many
//   winds (bound 1.2: finding each tree's spherical wind must cost little beside the wind itself).
#include "Modules/Terrain/SpeedTreeWindAsset.h"
#include "Modules/Terrain/SpeedTreeWindManager.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TerrainRenderer.h"
#include "Modules/Terrain/TreeRenderer.h"
#include "Modules/Terrain/WindZone.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include "Benchmarks/AllClassesSetup.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
const int kSide = 512;
const int kLayers = 4;

// Four layers of distinct texels, painted in four bands, over a 512 terrain.
struct SplatScene
{
    TerrainData* data = nullptr;
    std::vector<std::vector<ColorRGBA32>> texels;
    std::vector<uint8_t> weights;
    // The alphamap's texels as the texture holds them.
    std::vector<ColorRGBA32> alphamap;

    SplatScene()
    {
        StartAllClassesForBenchmarks();
        data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(data);
        data->GetHeightmap().SetResolution(kSide + 1);
        data->GetHeightmap().SetSize(Vector3f(float(kSide), 100.0f, float(kSide)));
        SplatDatabase& splats = data->GetSplatDatabase();
        splats.Init(kSide, kSide);
        std::vector<SplatPrototype> layers(kLayers);
        texels.resize(kLayers);
        for (int k = 0; k < kLayers; ++k)
        {
            Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
            Object::AllocateAndAssignInstanceID(texture);
            texture->Reset();
            texture->InitTexture(kSide, kSide, kTexFormatRGBA32);
            std::vector<ColorRGBA32>& pixels = texels[size_t(k)];
            pixels.resize(size_t(kSide) * kSide);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = ColorRGBA32(uint8_t(i * (k + 1)), uint8_t(i >> 3), uint8_t(40 * k), 255);
            texture->SetPixels32(0, pixels.data(), int(pixels.size()));
            layers[size_t(k)].texture = PPtr<Texture2D>(texture);
            // One tile over the whole terrain: one texel per base-map texel.
            layers[size_t(k)].tileSize = Vector2f(float(kSide), float(kSide));
        }
        splats.SetSplatPrototypes(layers);
        std::vector<float> painted(size_t(kSide) * kSide * kLayers, 0.0f);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const size_t texel = size_t(y) * kSide + x;
                painted[texel * kLayers + size_t(x * kLayers / kSide)] = 0.75f;
                painted[texel * kLayers + size_t(y * kLayers / kSide)] += 0.25f;
            }
        splats.SetAlphamaps(0, 0, kSide, kSide, painted.data());
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        splats.GetAlphamaps(bytes, true);
        weights.assign(bytes.begin(), bytes.end());
        alphamap.resize(size_t(kSide) * kSide);
        splats.GetAlphaTexture(0)->GetPixels32(0, alphamap.data(), int(alphamap.size()));
    }
};

SplatScene& TheSplatScene()
{
    static SplatScene* s_Scene = new SplatScene();
    return *s_Scene;
}

void BM_BaseMap_Recalculate(benchmark::State& state)
{
    SplatScene& scene = TheSplatScene();
    for (auto _ : state)
        scene.data->GetSplatDatabase().RecalculateBasemap(false);
    benchmark::DoNotOptimize(scene.data->GetSplatDatabase().GetBasemap());
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// A box-filtered mip chain below level 0 of a side x side image, each level from the one above.
void BuildBoxMips(const std::vector<ColorRGBA32>& level0, int side, std::vector<std::vector<ColorRGBA32>>& mips)
{
    mips.resize(0);
    const std::vector<ColorRGBA32>* above = &level0;
    for (int from = side; from > 1; from /= 2)
    {
        const int to = from / 2;
        mips.emplace_back(size_t(to) * to);
        std::vector<ColorRGBA32>& level = mips.back();
        const std::vector<ColorRGBA32>& source = *above;
        for (int y = 0; y < to; ++y)
            for (int x = 0; x < to; ++x)
            {
                const ColorRGBA32* a = &source[size_t(2 * y) * from + 2 * x];
                const ColorRGBA32* b = a + from;
                level[size_t(y) * to + x] = ColorRGBA32(uint8_t((a[0].r + a[1].r + b[0].r + b[1].r + 2) >> 2),
                    uint8_t((a[0].g + a[1].g + b[0].g + b[1].g + 2) >> 2),
                    uint8_t((a[0].b + a[1].b + b[0].b + b[1].b + 2) >> 2),
                    uint8_t((a[0].a + a[1].a + b[0].a + b[1].a + 2) >> 2));
            }
        above = &level;
    }
}

// Reference: the same work in plain loops. Every layer's texels and the alphamap's are copied out
// (as the engine reads its textures), the alphamap unpacked into one weight byte per layer, every
// base-map texel's four layer colours weighed in floats and stored as bytes, the companion map
// blended from the layers' colours by the same weights, and both given their box-filtered mips.
void BM_BaseMap_FloatLoop(benchmark::State& state)
{
    SplatScene& scene = TheSplatScene();
    const size_t texels = size_t(kSide) * kSide;
    const int companionSide = kSide / 4;
    std::vector<std::vector<ColorRGBA32>> layers(kLayers);
    std::vector<ColorRGBA32> alphamap(texels);
    std::vector<uint8_t> weights(texels * kLayers);
    std::vector<ColorRGBA32> out(texels);
    std::vector<ColorRGBA32> companion(size_t(companionSide) * companionSide);
    std::vector<std::vector<ColorRGBA32>> mips, companionMips;
    const ColorRGBA32 companionColors[kLayers] = { ColorRGBA32(0, 0, 0, 255), ColorRGBA32(0, 0, 0, 255),
        ColorRGBA32(0, 0, 0, 255), ColorRGBA32(0, 0, 0, 255) };
    for (auto _ : state)
    {
        for (int k = 0; k < kLayers; ++k)
            layers[size_t(k)] = scene.texels[size_t(k)];
        for (size_t texel = 0; texel < texels; ++texel)
            alphamap[texel] = scene.alphamap[texel];
        for (size_t texel = 0; texel < texels; ++texel)
        {
            const ColorRGBA32& a = alphamap[texel];
            weights[texel * kLayers + 0] = a.r;
            weights[texel * kLayers + 1] = a.g;
            weights[texel * kLayers + 2] = a.b;
            weights[texel * kLayers + 3] = a.a;
        }
        for (size_t texel = 0; texel < texels; ++texel)
        {
            float sum[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
            for (int k = 0; k < kLayers; ++k)
            {
                const float w = weights[texel * kLayers + size_t(k)] * (1.0f / 255.0f);
                const ColorRGBA32& c = layers[size_t(k)][texel];
                sum[0] += c.r * w;
                sum[1] += c.g * w;
                sum[2] += c.b * w;
                sum[3] += c.a * w;
            }
            out[texel] = ColorRGBA32(uint8_t(sum[0]), uint8_t(sum[1]), uint8_t(sum[2]), uint8_t(sum[3]));
        }
        for (int r = 0; r < companionSide; ++r)
            for (int c = 0; c < companionSide; ++c)
            {
                const uint8_t* w = &weights[(size_t(r) * 4 * kSide + size_t(c) * 4) * kLayers];
                int sum[4] = { 0, 0, 0, 0 };
                for (int k = 0; k < kLayers; ++k)
                {
                    sum[0] += (companionColors[k].r * w[k]) >> 8;
                    sum[1] += (companionColors[k].g * w[k]) >> 8;
                    sum[2] += (companionColors[k].b * w[k]) >> 8;
                    sum[3] += (companionColors[k].a * w[k]) >> 8;
                }
                companion[size_t(r) * companionSide + c]
                    = ColorRGBA32(uint8_t(sum[0]), uint8_t(sum[1]), uint8_t(sum[2]), uint8_t(sum[3]));
            }
        BuildBoxMips(out, kSide, mips);
        BuildBoxMips(companion, companionSide, companionMips);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(mips.data());
    benchmark::DoNotOptimize(companionMips.data());
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

TerrainData& TheHeightTerrain()
{
    static TerrainData* s_Data = nullptr;
    if (s_Data == nullptr)
    {
        StartAllClassesForBenchmarks();
        s_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(s_Data);
        s_Data->GetHeightmap().SetResolution(513);
        s_Data->GetHeightmap().SetSize(Vector3f(512.0f, 50.0f, 512.0f));
    }
    return *s_Data;
}

void SetHeightsBench(benchmark::State& state, bool delayed)
{
    Heightmap& heightmap = TheHeightTerrain().GetHeightmap();
    std::vector<float> heights(64 * 64);
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = float(i % 97) / 97.0f;
    int round = 0;
    for (auto _ : state)
    {
        // Edits walk over the terrain so each touches other patches.
        const int base = (round++ * 64) % 448;
        heightmap.SetHeights(base, 448 - base, 64, 64, heights.data(), delayed);
    }
    if (delayed)
    {
        dynamic_array<int> invalid(kMemTempAlloc);
        heightmap.RecomputeInvalidPatches(invalid);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 64 * 64);
}

void BM_SetHeights_Delayed(benchmark::State& state)
{
    SetHeightsBench(state, true);
}

void BM_SetHeights_Immediate(benchmark::State& state)
{
    SetHeightsBench(state, false);
}

// Four rolling 513 x 513 terrains in a square, linked as neighbours, with a camera above their
// shared corner.
struct LinkedTerrains
{
    std::vector<TerrainData*> data;
    std::vector<std::unique_ptr<TerrainRenderer>> renderers;
    const Vector3f camera = Vector3f(512.0f, 60.0f, 512.0f);

    LinkedTerrains()
    {
        StartAllClassesForBenchmarks();
        std::vector<float> heights(513 * 513);
        for (int y = 0; y < 513; ++y)
            for (int x = 0; x < 513; ++x)
                heights[size_t(x + y * 513)] = 0.5f + 0.25f * std::sin(x * 0.05f) * std::cos(y * 0.07f);
        for (int t = 0; t < 4; ++t)
        {
            TerrainData* terrain = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
            Object::AllocateAndAssignInstanceID(terrain);
            terrain->GetHeightmap().SetResolution(513);
            terrain->GetHeightmap().SetSize(Vector3f(512.0f, 100.0f, 512.0f));
            terrain->GetHeightmap().SetHeights(0, 0, 513, 513, heights.data(), false);
            data.push_back(terrain);
            renderers.emplace_back(new TerrainRenderer(
                0, PPtr<TerrainData>(terrain), Vector3f(512.0f * float(t % 2), 0.0f, 512.0f * float(t / 2))));
        }
    }
    // The camera's choice; the drawn patches go to out.
    void Cull(dynamic_array<TerrainRenderer::VisiblePatch>& out)
    {
        for (std::unique_ptr<TerrainRenderer>& renderer : renderers)
            renderer->RenderStep1(camera, 0.3f, 60.0f, 720.0f, 0, 5.0f, 1000.0f);
        // Terrain t sits at column t % 2, row t / 2: left, top, right, bottom.
        TerrainRenderer* r[4] = { renderers[0].get(), renderers[1].get(), renderers[2].get(), renderers[3].get() };
        r[0]->SetNeighbors(nullptr, r[2], r[1], nullptr);
        r[1]->SetNeighbors(r[0], r[3], nullptr, nullptr);
        r[2]->SetNeighbors(nullptr, nullptr, r[3], r[0]);
        r[3]->SetNeighbors(r[2], nullptr, nullptr, r[1]);
        for (TerrainRenderer* renderer : r)
            renderer->RenderStep2();
        out.clear();
        dynamic_array<TerrainRenderer::VisiblePatch> patches(kMemTempAlloc);
        for (TerrainRenderer* renderer : r)
        {
            renderer->CollectVisiblePatches(patches);
            out.insert(out.end(), patches.begin(), patches.end());
        }
    }
};

LinkedTerrains& TheLinkedTerrains()
{
    static LinkedTerrains* s_Terrains = new LinkedTerrains();
    return *s_Terrains;
}

void BM_Terrain_CullFourLinked(benchmark::State& state)
{
    LinkedTerrains& terrains = TheLinkedTerrains();
    dynamic_array<TerrainRenderer::VisiblePatch> patches(kMemTempAlloc);
    for (auto _ : state)
        terrains.Cull(patches);
    state.counters["patches"] = double(patches.size());
}

// Reference: the vertices of the drawn patches, filled once each.
void BM_Terrain_FillDrawnPatches(benchmark::State& state)
{
    LinkedTerrains& terrains = TheLinkedTerrains();
    dynamic_array<TerrainRenderer::VisiblePatch> patches(kMemTempAlloc);
    terrains.Cull(patches);
    std::vector<Vector3f> positions(Heightmap::kPatchSamples), normals(Heightmap::kPatchSamples);
    std::vector<Vector2f> uvs(Heightmap::kPatchSamples);
    const Heightmap& heightmap = terrains.data[0]->GetHeightmap();
    for (auto _ : state)
    {
        for (const TerrainRenderer::VisiblePatch& patch : patches)
            heightmap.FillPatchVertices(StrideIterator<Vector3f>(positions.data(), sizeof(Vector3f)),
                StrideIterator<Vector3f>(normals.data(), sizeof(Vector3f)),
                StrideIterator<Vector2f>(uvs.data(), sizeof(Vector2f)), patch.node->x, patch.node->y, patch.node->level,
                nullptr);
        benchmark::DoNotOptimize(positions.data());
    }
    state.counters["patches"] = double(patches.size());
}

// A 32 x 10 x 32 terrain of gentle slopes with one grass prototype filling one 16 x 16-cell patch
// two objects a cell.
struct GrassScene
{
    TerrainData* data = nullptr;
    Mesh* mesh = nullptr;
    int vertexCount = 0;
    int indexCount = 0;

    GrassScene()
    {
        StartAllClassesForBenchmarks();
        data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(data);
        Heightmap& heightmap = data->GetHeightmap();
        heightmap.SetResolution(33);
        heightmap.SetSize(Vector3f(32.0f, 10.0f, 32.0f));
        std::vector<float> heights(33 * 33);
        for (size_t i = 0; i < heights.size(); ++i)
            heights[i] = 0.5f + 0.25f * std::sin(float(i) * 0.1f);
        heightmap.SetHeights(0, 0, 33, 33, heights.data(), false);
        Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        texture->InitTexture(8, 8, kTexFormatRGBA32);
        std::vector<DetailPrototype> prototypes(1);
        prototypes[0].prototypeTexture = PPtr<Texture2D>(texture);
        DetailDatabase& details = data->GetDetailDatabase();
        details.SetDetailPrototypes(prototypes);
        details.SetDetailResolution(16, 16);
        std::vector<int> counts(16 * 16, 2);
        details.SetLayer(0, 0, 16, 16, 0, counts.data());
        details.ComputeVertexAndTriangleCount(details.m_Patches[0], 2, 1.0f, vertexCount, indexCount);
        mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(mesh);
        mesh->Reset();
    }
};

GrassScene& TheGrassScene()
{
    static GrassScene* s_Scene = new GrassScene();
    return *s_Scene;
}

void BM_Grass_GenerateMesh(benchmark::State& state)
{
    GrassScene& scene = TheGrassScene();
    for (auto _ : state)
        scene.data->GetDetailDatabase().GenerateMesh(
            *scene.mesh, 0, 0, Vector3f(32.0f, 10.0f, 32.0f), 2, 1.0f, scene.vertexCount, scene.indexCount);
    state.SetItemsProcessed(int64_t(state.iterations()) * scene.vertexCount);
}

// Reference: as many vertices written straight into arrays (a quad's four corners per object) and
// handed to the same mesh channels.
void BM_Grass_WriteVertices(benchmark::State& state)
{
    GrassScene& scene = TheGrassScene();
    const size_t count = size_t(scene.vertexCount);
    std::vector<Vector3f> positions(count), normals(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uvs(count), uvs2(count);
    std::vector<uint16_t> indices(size_t(scene.indexCount));
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const float x = float(i & 63) * 0.5f;
            positions[i] = Vector3f(x, 1.0f, float(i >> 6) * 0.5f);
            normals[i] = Vector3f(0.0f, 1.0f, 0.0f);
            colors[i] = ColorRGBA32(uint8_t(i), 200, 100, 255);
            uvs[i] = Vector2f(float(i & 1), float((i >> 1) & 1));
            uvs2[i] = Vector2f(x / 32.0f, 0.5f);
        }
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint16_t((i / 6) * 4 + (i % 6 < 3 ? i % 6 : (i % 6 + 1) % 4));
        Mesh& mesh = *scene.mesh;
        mesh.Clear(false);
        mesh.SetVertices(positions.data(), unsigned(count));
        mesh.SetNormals(normals.data(), unsigned(count));
        mesh.SetColors(colors.data(), unsigned(count));
        mesh.SetUv(0, uvs.data(), unsigned(count));
        mesh.SetUv(1, uvs2.data(), unsigned(count));
        mesh.SetIndices(indices.data(), unsigned(indices.size()), 0, 0);
        mesh.RecalculateBounds();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * scene.vertexCount);
}

const int kLocalWinds = 1000;

// 1,000 trees in the reach of one spherical zone, each with its local wind, and a wind asset
// whose curves and rates are not flat.
struct WindScene
{
    SpeedTreeWindAsset* asset = nullptr;
    std::vector<SpeedTreeLocalWind*> locals;
    std::vector<AABB> bounds;
    float time = 0.0f;

    WindScene()
    {
        StartAllClassesForBenchmarks();
        SpeedTreeWindManager::StaticInitialize();
        Velto::GameObject& object = Velto::CreateGameObject("zone", "Transform", nullptr);
        WindZone* zone
            = static_cast<WindZone*>(Object::Produce(kClassIDWindZone, 0, kMemBaseObject, kCreateObjectDefault));
        object.AddComponentInternal(zone);
        zone->m_Mode = WindZone::kSpherical;
        zone->m_Radius = 10000.0f;
        WindManager::GetInstance().Add(*zone);
        asset = VELTO_NEW(SpeedTreeWindAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(asset);
        SpeedTreeWind::SParams params;
        for (int row = 0; row < SpeedTreeWind::kOscillationRows; ++row)
            for (int i = 0; i < SpeedTreeWind::kCurvePoints; ++i)
                params.m_afOscillation[row][i] = float(row + i);
        asset->m_Wind.SetParams(params);
        locals.assign(kLocalWinds, nullptr);
        for (int i = 0; i < kLocalWinds; ++i)
        {
            bounds.push_back(AABB(Vector3f(float(i % 40) * 5.0f, 0.0f, float(i / 40) * 5.0f), Vector3f(1, 4, 1)));
            SpeedTreeWindManager::GetInstance().GetWind(bounds.back(), locals[size_t(i)], asset);
        }
    }
    // The renderers' part of a frame: every tree asks for its wind, which flags it for the step.
    void AskForEveryWind()
    {
        for (int i = 0; i < kLocalWinds; ++i)
            SpeedTreeWindManager::GetInstance().GetWind(bounds[size_t(i)], locals[size_t(i)], asset);
    }
};

WindScene& TheWindScene()
{
    static WindScene* s_Scene = new WindScene();
    return *s_Scene;
}

void BM_Wind_UpdateLocalWinds(benchmark::State& state)
{
    WindScene& scene = TheWindScene();
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.AskForEveryWind();
        state.ResumeTiming();
        SpeedTreeWindManager::GetInstance().Update(scene.time += 0.02f);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLocalWinds);
}

// Reference: as many full advances, with their requests, of as many winds of the same settings
// (so the same memory is walked), asking no zones.
void BM_Wind_PlainAdvances(benchmark::State& state)
{
    WindScene& scene = TheWindScene();
    std::vector<SpeedTreeWind> winds(kLocalWinds);
    for (SpeedTreeWind& wind : winds)
        wind.CopySettingsFrom(scene.asset->m_Wind);
    double time = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        state.ResumeTiming();
        time += 0.02;
        for (SpeedTreeWind& wind : winds)
        {
            wind.SetDirectionAndStrength(Vector4f(0.0f, 0.0f, 1.0f, 0.5f));
            wind.Advance(true, time);
        }
    }
    benchmark::DoNotOptimize(winds[0].GetShaderTable()[0]);
    state.SetItemsProcessed(int64_t(state.iterations()) * kLocalWinds);
}

BENCHMARK(BM_BaseMap_Recalculate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseMap_FloatLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetHeights_Delayed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetHeights_Immediate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Terrain_CullFourLinked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Terrain_FillDrawnPatches)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grass_GenerateMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grass_WriteVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Wind_UpdateLocalWinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Wind_PlainAdvances)->Unit(benchmark::kMicrosecond);

// 10,000 trees on a 100 x 100 grid over a 1000 x 1000 terrain, the camera at its middle.
struct TreeScene
{
    TerrainData* data = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<TreeRenderer> renderer;
    dynamic_array<int> all { kMemTempAlloc };
    Mesh* everyTree = nullptr;
    RecordingGfxDevice device;

    TreeScene()
    {
        StartAllClassesForBenchmarks();
        SetGfxDevice(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        // The billboard shader by name, as the graphics settings include it.
        ScriptMapper* mapper = VELTO_NEW(ScriptMapper, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(mapper);
        SetManagerPtrInContext(kScriptMapper, mapper);
        Shader* billboard = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(billboard);
        billboard->SetScript(VeltoStr("Shader \"Hidden/TerrainEngine/BillboardTree\" { SubShader { Pass { } } }"));
        mapper->AddShader(*billboard);
        data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(data);
        data->GetHeightmap().SetResolution(33);
        data->GetHeightmap().SetSize(Vector3f(1000.0f, 50.0f, 1000.0f));
        Velto::GameObject& prefab = Velto::CreateGameObject("Tree", "MeshFilter", "MeshRenderer", nullptr);
        Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(mesh);
        mesh->SetBounds(AABB(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(1.0f, 2.0f, 1.0f)));
        static_cast<MeshFilter*>(prefab.QueryComponentImplementation(kClassIDMeshFilter))
            ->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* meshRenderer
            = static_cast<MeshRenderer*>(prefab.QueryComponentImplementation(kClassIDMeshRenderer));
        meshRenderer->SetMaterialCount(1);
        meshRenderer->SetMaterial(PPtr<Velto::Material>(Velto::Material::CreateMaterial(nullptr, 0)), 0);
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetTreePrototypes().push_back(TreePrototype { PPtr<Velto::GameObject>(&prefab), 1.0f });
        trees.RefreshPrototypes();
        for (int z = 0; z < 100; ++z)
            for (int x = 0; x < 100; ++x)
            {
                TreeInstance tree;
                tree.position = Vector3f((x + 0.5f) / 100.0f, 0.0f, (z + 0.5f) / 100.0f);
                trees.GetInstances().push_back(tree);
                all.push_back(int(all.size()));
            }
        Velto::GameObject& eye = Velto::CreateGameObject("Eye", "Camera", nullptr);
        eye.QueryComponentTransform()->SetPosition(Vector3f(500.0f, 10.0f, 500.0f));
        camera = static_cast<Camera*>(eye.QueryComponentImplementation(kClassIDCamera));
        renderer.reset(new TreeRenderer(trees, Vector3f::zero));
        everyTree = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(everyTree);
    }
    void Frame()
    {
        dynamic_array<const SharedLightData*> lights(kMemTempAlloc);
        renderer->Render(*camera, lights, 5000.0f, 50.0f, 5.0f, 50, 0);
        camera->ClearIntermediateRenderers();
    }
};

TreeScene& TheTreeScene()
{
    static TreeScene* s_Scene = new TreeScene();
    return *s_Scene;
}

void BM_Trees_Frame(benchmark::State& state)
{
    TreeScene& scene = TheTreeScene();
    scene.Frame();
    for (auto _ : state)
        scene.Frame();
    state.counters["mesh trees"] = double(scene.renderer->GetMeshTrees().size());
    state.counters["batches"] = double(scene.renderer->GetVisibleBatches().size());
}

// Reference: the billboard quads of every tree, written into one mesh.
void BM_Trees_BillboardMesh(benchmark::State& state)
{
    TreeScene& scene = TheTreeScene();
    for (auto _ : state)
        scene.renderer->GenerateBillboardMesh(*scene.everyTree, scene.all, true);
    state.counters["trees"] = double(scene.all.size());
}

BENCHMARK(BM_Trees_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Trees_BillboardMesh)->Unit(benchmark::kMicrosecond);

void PrintTerrainRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_BaseMap_Recalculate", "BM_BaseMap_FloatLoop", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "base map", ratio.Text().c_str(), ratio.median / 1.5, 1.5,
            ReferenceDiffers(nullptr).c_str());
    if (reporter.Ratio("BM_SetHeights_Delayed", "BM_SetHeights_Immediate", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "delayed heights", ratio.Text().c_str(), ratio.median / 1.0, 1.0,
            ReferenceDiffers("the same edit with its errors computed at once").c_str());
    if (reporter.Ratio("BM_Terrain_CullFourLinked", "BM_Terrain_FillDrawnPatches", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "terrain cull", ratio.Text().c_str(), ratio.median / 2.0, 2.0,
            ReferenceDiffers("fills the drawn patches' vertices: no level choice or stitching").c_str());
    if (reporter.Ratio("BM_Trees_Frame", "BM_Trees_BillboardMesh", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "tree frame", ratio.Text().c_str(), ratio.median / 3.0, 3.0,
            ReferenceDiffers("writes every tree's quad once: no classification, culling or mesh-tree values").c_str());
    if (reporter.Ratio("BM_Grass_GenerateMesh", "BM_Grass_WriteVertices", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "grass patch", ratio.Text().c_str(), ratio.median / 3.0, 3.0,
            ReferenceDiffers("writes as many vertices: no spots, noise or heights").c_str());
    if (reporter.Ratio("BM_Wind_UpdateLocalWinds", "BM_Wind_PlainAdvances", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "local winds", ratio.Text().c_str(), ratio.median / 1.2, 1.2,
            ReferenceDiffers("advances as many winds: no zones asked").c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintTerrainRatios);
}
