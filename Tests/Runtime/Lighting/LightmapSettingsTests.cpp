#include "Runtime/Lighting/LightmapSettings.h"

#include "Runtime/Core/Interfaces/IEnlighten.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/ScopedColorSpace.h"
#include "Tests/Runtime/Lighting/LightingTestSupport.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "Tools/DataWriter/SceneMappingFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records what the lightmap settings tell a realtime-GI module.
class RecordingEnlighten : public IEnlighten
{
public:
    void OnSceneLoaded(int sceneHandle) override { calls.push_back("loaded " + std::to_string(sceneHandle)); }
    void RefreshAfterSceneErased() override { calls.push_back("refresh"); }
    std::vector<std::string> calls;
};

LightmapSettings& MakeLightmapSettings(int lightmapCount)
{
    LightmapSettings& settings = *VELTO_NEW(LightmapSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(&settings);
    settings.Reset();
    dynamic_array<LightmapData> lightmaps(static_cast<size_t>(lightmapCount), LightmapData(), kMemDefault);
    settings.SetLightmaps(lightmaps);
    return settings;
}

// The current settings in the context (5 lightmaps of scene 1), a loaded scene's settings with
// 3 lightmaps and renderers of the loaded scene in a load queue.
class LightmapSettingsTest : public ::testing::Test
{
protected:
    LightmapSettingsTest()
        : m_Previous(GetManagerPtrFromContext(kLightmapSettings))
        , m_Current(MakeLightmapSettings(5))
        , m_Loaded(MakeLightmapSettings(3))
        , m_Queue(kMemDefault)
    {
        SetManagerPtrInContext(kLightmapSettings, &m_Current);
        m_Current.SetSceneHandle(1);
        m_Queue.Add(m_Loaded);
    }
    ~LightmapSettingsTest() override
    {
        SetManagerPtrInContext(kLightmapSettings, m_Previous);
        DestroySingleObject(&m_Current);
        DestroySingleObject(&m_Loaded);
    }

    MeshRenderer& LoadedRenderer(int staticIndex, int realtimeIndex)
    {
        MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Loaded");
        renderer.SetLightmapIndexIntNoDirty(staticIndex, kStaticLightmap);
        renderer.SetLightmapIndexIntNoDirty(realtimeIndex, kDynamicLightmap);
        m_Queue.Add(renderer);
        return renderer;
    }

    RendererTestScene m_Scene;
    Object* m_Previous;
    LightmapSettings& m_Current;
    LightmapSettings& m_Loaded;
    AwakeFromLoadQueue m_Queue;
};

TEST_F(LightmapSettingsTest, AnAdditiveSceneAppendsItsLightmapsAndItsRenderersFollow)
{
    MeshRenderer& first = LoadedRenderer(0, -1);
    MeshRenderer& none = LoadedRenderer(-1, -1);
    m_Current.OnSceneLoaded(2, m_Queue, 1);
    EXPECT_EQ(8u, m_Current.GetLightmaps().size());
    EXPECT_EQ(8u, m_Current.GetLightmapIDs().size());
    EXPECT_EQ(5, first.GetLightmapIndexInt(kStaticLightmap));
    EXPECT_EQ(0xFFFF, none.GetLightmapIndexRaw(kStaticLightmap));
    EXPECT_EQ(0xFFFF, first.GetLightmapIndexRaw(kDynamicLightmap));
    const dynamic_array<LightmapSceneRange>& ranges = m_Current.GetLightmapSceneRanges();
    ASSERT_EQ(2u, ranges.size());
    EXPECT_EQ(2, ranges[1].sceneHandle);
    EXPECT_EQ(5, ranges[1].first);
    EXPECT_EQ(3, ranges[1].count);
}

TEST_F(LightmapSettingsTest, UnloadingRemovesAScenesLightmapsAndMovesTheRenderersAfter)
{
    m_Current.OnSceneLoaded(2, m_Queue, 5);
    MeshRenderer& later = m_Scene.MakeMeshRenderer("Later");
    later.SetLightmapIndexIntNoDirty(6, kStaticLightmap);
    MeshRenderer& none = m_Scene.MakeMeshRenderer("None");
    none.SetLightmapIndexIntNoDirty(-1, kStaticLightmap);
    Renderer::UpdateAllRenderersInternal(true);

    m_Current.OnSceneUnloaded(1);
    EXPECT_EQ(3u, m_Current.GetLightmaps().size());
    ASSERT_EQ(1u, m_Current.GetLightmapSceneRanges().size());
    EXPECT_EQ(2, m_Current.GetLightmapSceneRanges()[0].sceneHandle);
    EXPECT_EQ(0, m_Current.GetLightmapSceneRanges()[0].first);
    EXPECT_EQ(1, later.GetLightmapIndexInt(kStaticLightmap));
    EXPECT_EQ(0xFFFF, none.GetLightmapIndexRaw(kStaticLightmap));

    // The last scene leaving moves nothing.
    m_Current.OnSceneUnloaded(2);
    EXPECT_TRUE(m_Current.GetLightmaps().empty());
    EXPECT_EQ(1, later.GetLightmapIndexInt(kStaticLightmap));
    EXPECT_EQ(-1, m_Current.RemoveLightmaps(2).firstShifted);
}

TEST_F(LightmapSettingsTest, ADifferentLightmapsModeWarnsAndKeepsTheCurrent)
{
    m_Loaded.SetLightmapsMode(2);
    ConsoleCapture console;
    m_Current.OnSceneLoaded(2, m_Queue, 1);
    EXPECT_TRUE(console.Contains("The loaded level has a different lightmaps mode than the current one. Current: 1. "
                                 "Loaded: 2. Will use: 1."));
    EXPECT_EQ(1, m_Current.GetLightmapsMode());
}

TEST_F(LightmapSettingsTest, LightmapsPastTheLimitAreRefusedAndTheirRenderersDrawWithoutThem)
{
    MeshRenderer& loaded = LoadedRenderer(0, -1);
    // 65532 lightmaps: three more would pass the limit.
    dynamic_array<LightmapData> many(LightmapSettings::kMaxLightmaps - 6, LightmapData(), kMemDefault);
    ASSERT_TRUE(m_Current.AppendLightmaps(9, many));
    ConsoleCapture console;
    m_Current.OnSceneLoaded(2, m_Queue, 1);
    EXPECT_TRUE(console.Contains("Can't append 3 lightmaps, since that would exceed the 65533 lightmaps limit. "));
    EXPECT_EQ(size_t(LightmapSettings::kMaxLightmaps - 1), m_Current.GetLightmaps().size());
    EXPECT_EQ(0xFFFF, loaded.GetLightmapIndexRaw(kStaticLightmap));
    for (const LightmapSceneRange& range : m_Current.GetLightmapSceneRanges())
        EXPECT_NE(2, range.sceneHandle);
}

TEST_F(LightmapSettingsTest, AnAdditiveSceneWithProbesReplacesTheCurrentProbes)
{
    LightProbes& probes = *VELTO_NEW(LightProbes, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(&probes);
    LightProbeData data;
    data.m_Positions.push_back(Vector3f(0, 0, 0));
    probes.SetLightProbeData(data);
    m_Loaded.SetLightmaps(dynamic_array<LightmapData>(kMemDefault));
    m_Loaded.SetLightProbes(&probes);
    m_Current.OnSceneLoaded(2, m_Queue, 1);
    EXPECT_EQ(&probes, GetLightProbes());
    EXPECT_TRUE(m_Current.AreLightProbesBaked());
    EXPECT_FALSE(m_Current.HasLightProbeTetrahedra());
    m_Current.SetLightProbes(nullptr);
    DestroySingleObject(&probes);
}

TEST_F(LightmapSettingsTest, ARealtimeGIModuleHearsOfLoadsAndErasesOnlyWhenPresent)
{
    RecordingEnlighten enlighten;
    IEnlighten* previous = GetIEnlighten();
    SetIEnlighten(&enlighten);
    // The loaded scene brings realtime-GI systems: 2 systems onto the current 1 system, 1 atlas.
    EnlightenSceneMapping current;
    current.m_Systems.push_back_construct().atlasIndex = 0;
    current.m_SystemAtlases.push_back_construct().firstSystemId = 0;
    m_Current.SetEnlightenSceneMapping(current);
    m_Current.SetSceneHandle(1);
    EnlightenSceneMapping loaded;
    for (int i = 0; i < 2; ++i)
        loaded.m_Systems.push_back_construct().atlasIndex = 0;
    loaded.m_SystemAtlases.push_back_construct().firstSystemId = 0;
    m_Loaded.SetEnlightenSceneMapping(loaded);
    MeshRenderer& renderer = LoadedRenderer(-1, 0);

    m_Current.OnSceneLoaded(2, m_Queue, 1);
    EXPECT_EQ(1, renderer.GetLightmapIndexInt(kDynamicLightmap));
    EXPECT_EQ(3, m_Current.GetEnlightenSceneMapping().GetSystemCount());
    m_Current.OnSceneUnloaded(2);
    EXPECT_EQ(1, m_Current.GetEnlightenSceneMapping().GetSystemCount());
    m_Current.OnSceneLoaded(3, m_Queue, 0);
    const std::vector<std::string> expected = { "loaded 2", "refresh", "loaded 3" };
    EXPECT_EQ(expected, enlighten.calls);
    SetIEnlighten(previous);
}

TEST_F(LightmapSettingsTest, GISettingsComeFromTheCurrentSettingsOrTheDefaults)
{
    m_Current.GetGISettings().m_IndirectOutputScale = 3;
    EXPECT_EQ(3.0f, GetGISettings().m_IndirectOutputScale);
    SetManagerPtrInContext(kLightmapSettings, nullptr);
    EXPECT_EQ(1.0f, GetGISettings().m_IndirectOutputScale);
    EXPECT_EQ(nullptr, GetLightProbes());
}

TEST(LightmapSettingsDecode, RealtimeDecodeValuesFollowTheColourSpace)
{
    LightmapSettings& settings = MakeLightmapSettings(0);
    {
        ScopedColorSpace gamma(kGammaColorSpace);
        EXPECT_EQ(Vector4f(5, 0.45454544f, 0, 0), settings.GetRealtimeLightmapDecodeValues());
    }
    {
        ScopedColorSpace linear(kLinearColorSpace);
        EXPECT_EQ(Vector4f(5, 1, 0, 0), settings.GetRealtimeLightmapDecodeValues());
    }
    // Without a first lightmap: the decode values of usage mode 0.
    EXPECT_EQ(Vector4f(1, 0.01f, 0, 0), settings.GetLightmapDecodeValues());
    DestroySingleObject(&settings);
}

// The settings as older files stored them.
struct StoredOldLightmapSettings
{
    int version = 3;
    int mode = 2;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(mode, "m_LightmapsMode");
    }
};

TEST(LightmapSettingsDecode, OlderDataReadsAsLightmapsModeOneAndTheRetiredWorkflowTurnsBaked)
{
    LightmapSettings& settings = MakeLightmapSettings(0);
    StoredOldLightmapSettings stored;
    ReadStoredObject(settings, stored);
    EXPECT_EQ(1, settings.GetLightmapsMode());

    settings.SetGIWorkflowMode(2);
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(settings);
    EXPECT_EQ(1, settings.GetGIWorkflowMode());
    EXPECT_TRUE(settings.GetGISettings().m_EnableBakedLightmaps);
    EXPECT_FALSE(settings.GetGISettings().m_EnableRealtimeLightmaps);
    DestroySingleObject(&settings);
}
} // namespace

// The realtime-GI scene mapping the settings carry.
namespace
{
Hash128 MappingHash(uint64_t value)
{
    return SceneMappingFixtures::MakeFixtureHash(value);
}

EnlightenSceneMapping MakeMapping(int systems, int renderersPerSystem, int atlases, int firstId, uint64_t hashBase)
{
    return SceneMappingFixtures::MakeSceneMapping(systems, renderersPerSystem, atlases, firstId, hashBase);
}

TEST(EnlightenSceneMapping, LookupsFollowRenderersToTheirSystems)
{
    EnlightenSceneMapping mapping = MakeMapping(2, 2, 1, 10, 0);
    // The same renderer listed twice: the lower entry answers.
    mapping.m_Renderers[3].renderer.SetInstanceID(11);
    mapping.BuildRemapTables();
    EXPECT_EQ(&mapping.m_Renderers[1], mapping.GetRendererInformation(11));
    EXPECT_EQ(nullptr, mapping.GetRendererInformation(99));
    EXPECT_EQ(MappingHash(1000 + 2), mapping.GetInstanceHash(12));
    EXPECT_EQ(MappingHash(1), mapping.GetInputSystemHash(12));
    EXPECT_FALSE(mapping.GetInstanceHash(99).IsValid());
    EXPECT_EQ(1, mapping.GetSystemIdFromInputSystemHash(MappingHash(1)));
    EXPECT_EQ(-1, mapping.GetSystemIdFromInputSystemHash(MappingHash(7)));
    EXPECT_TRUE(mapping.RadiositySystemExists(MappingHash(101)));
    EXPECT_EQ(&mapping.m_SystemAtlases[0], mapping.GetSystemAtlasForInputSystemHash(MappingHash(1)));
    EXPECT_EQ(nullptr, mapping.GetRenderersBegin(2));
    EXPECT_EQ(0, mapping.GetRenderersSize(-1));
}

TEST(EnlightenSceneMapping, TerrainChunksAreFoundByTheirFirstRenderer)
{
    // Eight systems of one renderer each; the terrain (id 50) is the first renderer of system 0.
    EnlightenSceneMapping mapping = MakeMapping(8, 1, 1, 50, 0);
    EnlightenTerrainChunksInformation& chunks = mapping.m_TerrainChunks.push_back();
    chunks.firstSystemId = 0;
    chunks.numChunksInX = 4;
    chunks.numChunksInY = 2;
    Vector4f uvst;
    ASSERT_TRUE(mapping.GetTerrainChunkUVST(uvst, 50, MappingHash(5)));
    EXPECT_EQ(Vector4f(0.25f, 0.5f, 0.25f, 0.5f), uvst);
    EXPECT_FALSE(mapping.GetTerrainChunkUVST(uvst, 51, MappingHash(5)));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(mapping.GetTerrainNumChunks(x, y, MappingHash(0)));
    EXPECT_EQ(4, x);
    EXPECT_EQ(2, y);
    EXPECT_EQ(MappingHash(1000), mapping.GetTerrainInstanceHash(50));
    EXPECT_EQ(MappingHash(1001), mapping.GetTerrainInstanceHash(51));
}

TEST(EnlightenSceneMapping, AppendAndEraseMoveTheIndicesOfTheScenesAfter)
{
    // 3 systems, 10 renderers, 1 atlas; then 2 systems of 2 renderers over 2 atlases.
    EnlightenSceneMapping mapping = MakeMapping(3, 1, 1, 1, 0);
    for (int i = 0; i < 7; ++i)
        mapping.m_Renderers.push_back(mapping.m_Renderers[2]);
    mapping.m_Systems[2].rendererSize = 8;
    mapping.SetSceneHandle(7);
    const EnlightenSceneMapping loaded = MakeMapping(2, 2, 2, 100, 50);
    mapping.Append(9, loaded);

    ASSERT_EQ(2u, mapping.GetSceneRanges().size());
    EXPECT_EQ(9, mapping.GetSceneRanges()[1].sceneHandle);
    EXPECT_EQ(3, mapping.GetSceneRanges()[1].first);
    EXPECT_EQ(2, mapping.GetSceneRanges()[1].count);
    EXPECT_EQ(10u, mapping.m_Systems[3].rendererIndex);
    EXPECT_EQ(12u, mapping.m_Systems[4].rendererIndex);
    EXPECT_EQ(1, mapping.m_Systems[3].atlasIndex);
    EXPECT_EQ(2, mapping.m_Systems[4].atlasIndex);
    EXPECT_EQ(3, mapping.m_Renderers[10].systemId);
    EXPECT_EQ(4, mapping.m_SystemAtlases[2].firstSystemId);
    EXPECT_EQ(&mapping.m_Renderers[12], mapping.GetRendererInformation(102));

    // Erasing the first scene moves the later atlases down by its one.
    EnlightenSceneMapping earlier = mapping;
    const LightmapIndexShift shift = earlier.Erase(0);
    EXPECT_EQ(1, shift.firstShifted);
    EXPECT_EQ(-1, shift.shift);
    EXPECT_EQ(4, earlier.GetRendererCount());
    EXPECT_EQ(0u, earlier.m_Systems[0].rendererIndex);
    EXPECT_EQ(0, earlier.m_Systems[0].atlasIndex);
    EXPECT_EQ(0, earlier.m_Renderers[0].systemId);
    EXPECT_EQ(0, earlier.GetSceneRanges()[0].first);
    EXPECT_EQ(1, earlier.m_SystemAtlases[1].firstSystemId);
    EXPECT_EQ(&earlier.m_Renderers[2], earlier.GetRendererInformation(102));

    // Erasing the last range moves nothing.
    const LightmapIndexShift last = mapping.Erase(1);
    EXPECT_EQ(-1, last.firstShifted);
    EXPECT_EQ(0, last.shift);
    EXPECT_EQ(3, mapping.GetSystemCount());
    EXPECT_EQ(1, mapping.GetSystemAtlasCount());
}

TEST(EnlightenSceneMapping, SceneHandleWithoutSystemsLeavesNoRange)
{
    EnlightenSceneMapping mapping;
    mapping.SetSceneHandle(3);
    EXPECT_TRUE(mapping.GetSceneRanges().empty());
    EXPECT_EQ(-1, mapping.FindSceneIndex(3));
}

TEST(EnlightenSceneMapping, ReadMappingsWithIndicesOutsideTheirArraysAreEmptied)
{
    struct Case
    {
        const char* problem;
        void (*spoil)(EnlightenSceneMapping&);
    };
    const Case cases[] = {
        { "renderer's system", [](EnlightenSceneMapping& m) { m.m_Renderers[0].systemId = 2; } },
        { "system's renderers", [](EnlightenSceneMapping& m) { m.m_Systems[1].rendererSize = 3; } },
        { "system's atlas", [](EnlightenSceneMapping& m) { m.m_Systems[0].atlasIndex = -1; } },
        { "atlas's first system", [](EnlightenSceneMapping& m) { m.m_SystemAtlases[0].firstSystemId = 5; } },
        { "terrain's chunks",
            [](EnlightenSceneMapping& m)
            {
                m.m_TerrainChunks.push_back_construct().numChunksInX = 3, m.m_TerrainChunks[0].numChunksInY = 1,
                m.m_TerrainChunks[0].firstSystemId = 0;
            } },
    };
    for (const Case& c : cases)
    {
        EnlightenSceneMapping mapping = MakeMapping(2, 2, 1, 1, 0);
        c.spoil(mapping);
        const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(mapping);
        EnlightenSceneMapping read;
        ConsoleCapture console;
        ASSERT_TRUE(MeshTestSupport::ReadStream<false>(read, bytes)) << c.problem;
        EXPECT_TRUE(console.Contains("The realtime GI scene mapping is inconsistent")) << c.problem;
        EXPECT_TRUE(console.Contains(c.problem)) << console.Get();
        EXPECT_EQ(0, read.GetRendererCount()) << c.problem;
        EXPECT_EQ(nullptr, read.GetRendererInformation(1)) << c.problem;
    }
    EnlightenSceneMapping sound = MakeMapping(2, 2, 1, 1, 0);
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<true>(sound);
    EnlightenSceneMapping read;
    ConsoleCapture console;
    ASSERT_TRUE(MeshTestSupport::ReadStream<true>(read, bytes));
    EXPECT_EQ("", console.Get());
    EXPECT_EQ(&read.m_Renderers[3], read.GetRendererInformation(4));
}
} // namespace
