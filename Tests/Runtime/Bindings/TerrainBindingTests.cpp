// The internal calls of Terrain, TerrainData and WindZone, called from C# on a terrain of the
// test's own beside its own terrain manager.
#include "Modules/Terrain/Terrain.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TerrainManager.h"
#include "Modules/Terrain/Tree.h"
#include "Modules/Terrain/WindZone.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TerrainBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        PrepareManagerContextForTests();
        m_SavedManager = GetITerrainManager();
        SetITerrainManager(&m_Manager);
        m_SavedTime = GetManagerPtrFromContext(kTimeManager);
        m_Time
            = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(kTimeManager, m_Time);
    }
    void TearDown() override
    {
        DestroyComponentsMadeInPlace(m_Components);
        for (int id : m_Data)
            if (Object* data = Object::IDToPointer(id))
                DestroySingleObject(data);
        SetManagerPtrInContext(kTimeManager, m_SavedTime);
        DestroySingleObject(m_Time);
        SetITerrainManager(m_SavedManager);
        ScriptComponentTest::TearDown();
    }

    template<class T>
    T& Attach(const char* name)
    {
        Velto::GameObject* gameObject = MakeGameObject(name);
        AddTransform(*gameObject);
        T& component = AttachComponentMadeInPlace<T>(*gameObject);
        m_Components.push_back(&component);
        return component;
    }
    // A terrain data asset made by a script, as the managed object and the native asset.
    TerrainData* NewData(MonoObject** managed)
    {
        *managed = CallTestScript("TerrainBindings", "NewData", nullptr);
        TerrainData* data = ReadOnlyScriptingObjectOfType<TerrainData>(*managed).GetPtr();
        if (data != nullptr)
            m_Data.push_back(data->GetInstanceID());
        return data;
    }
    static std::string Call(const char* method, std::vector<void*> arguments)
    {
        return CallTestScriptForString("TerrainBindings", method, arguments.data());
    }

    TerrainManager m_Manager;
    ITerrainManager* m_SavedManager = nullptr;
    Object* m_SavedTime = nullptr;
    TimeManager* m_Time = nullptr;
    std::vector<Velto::Component*> m_Components;
    std::vector<int> m_Data;
};

const char kOutOfBounds[] = "ArgumentException:Trying to access out-of-bounds terrain height information.";
} // namespace

TEST_F(TerrainBindingTest, EveryTerrainCallIsBoundAndEachClassHasItsCount)
{
    ASSERT_TRUE(MonoStarted());
    const ExpectedClassCalls classes[] = { { "VeltoEngine", "Terrain", 59 }, { "VeltoEngine", "Tree", 3 },
        { "VeltoEngine", "TerrainData", 70 }, { "VeltoEngine", "WindZone", 12 } };
    EXPECT_EQ(144, ExpectClassCallsBound(TestMonoManager().GetImage(0), classes));

    // Tree instances travel as raw bytes: the managed record is the engine's, byte for byte.
    MonoClass* treeInstance = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", "TreeInstance");
    ASSERT_NE(nullptr, treeInstance);
    EXPECT_EQ(40, static_cast<int>(sizeof(TreeInstance)));
    EXPECT_EQ(static_cast<int>(sizeof(TreeInstance)), scripting_class_array_element_size(treeInstance));
}

TEST_F(TerrainBindingTest, HeightsAreReadInsideTheGridOnly)
{
    ASSERT_TRUE(MonoStarted());
    MonoObject* managed = nullptr;
    ASSERT_NE(nullptr, NewData(&managed));
    // The smallest grid (33 x 33); an empty rectangle gives an empty [0, 0] array, rows come first.
    EXPECT_EQ(std::string("33,33,0x0,4x3|") + kOutOfBounds + "|" + kOutOfBounds, Call("GetHeights", { managed }));
}

TEST_F(TerrainBindingTest, AHeightWriteOutsideTheGridOrWithAShortArrayChangesNothing)
{
    ASSERT_TRUE(MonoStarted());
    MonoObject* managed = nullptr;
    TerrainData* data = NewData(&managed);
    ASSERT_NE(nullptr, data);
    const Heightmap& heightmap = data->GetHeightmap();
    const struct
    {
        int xBase, yBase, width, height;
        const char* expected;
    } cases[] = {
        { 1, 2, 3, 2, "set" },
        { -1, 0, 2, 2, kOutOfBounds },
        { 0, -3, 2, 2, kOutOfBounds },
        { 32, 0, 2, 1, kOutOfBounds },
        { 0, 32, 1, 2, kOutOfBounds },
    };
    for (int delay = 0; delay < 2; ++delay)
    {
        for (const auto& entry : cases)
        {
            std::vector<float> before(33 * 33);
            heightmap.GetHeights(0, 0, 33, 33, before.data());
            int xBase = entry.xBase, yBase = entry.yBase, width = entry.width, height = entry.height;
            ScriptingBool delayed = delay;
            EXPECT_EQ(entry.expected, Call("SetHeights", { managed, &xBase, &yBase, &width, &height, &delayed }))
                << xBase << "," << yBase << " delay " << delay;
            std::vector<float> after(33 * 33);
            heightmap.GetHeights(0, 0, 33, 33, after.data());
            if (std::string(entry.expected) != "set")
            {
                EXPECT_EQ(before, after) << xBase << "," << yBase;
            }
        }
        // A rectangle of 3 x 3 with an array of 8 values is refused.
        std::vector<float> before(33 * 33);
        heightmap.GetHeights(0, 0, 33, 33, before.data());
        ScriptingBool delayed = delay;
        const std::string refused = Call("SetHeightsShortArray", { managed, &delayed });
        EXPECT_EQ(0u, refused.find("ArgumentException:")) << refused;
        std::vector<float> after(33 * 33);
        heightmap.GetHeights(0, 0, 33, 33, after.data());
        EXPECT_EQ(before, after);
    }
    // The accepted write landed where it was aimed: x 1 .. 3, y 2 .. 3.
    EXPECT_NEAR(0.5f, heightmap.GetHeight(3, 3), 1.0f / 32766);
    EXPECT_EQ(0.0f, heightmap.GetHeight(4, 3));
    EXPECT_EQ(0.0f, heightmap.GetHeight(1, 4));
}

TEST_F(TerrainBindingTest, SplatPrototypesFromAScriptMakeTheAlphamapLayers)
{
    ASSERT_TRUE(MonoStarted());
    MonoObject* managed = nullptr;
    TerrainData* data = NewData(&managed);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(
        "5,4x4x5,5,4/8/0.4,True|ArgumentException:Invalid argument for GetAlphaMaps", Call("Alphamaps", { managed }));
    ASSERT_EQ(5u, data->GetSplatDatabase().GetSplatPrototypes().size());
    EXPECT_EQ(Vector2f(3, 6), data->GetSplatDatabase().GetSplatPrototypes()[2].tileSize);
    // Two alphamap textures hold the five layers; the written corner reads back.
    EXPECT_EQ(2, data->GetSplatDatabase().GetAlphamapCount());
    EXPECT_EQ("1,0", Call("WriteAlphamaps", { managed }));

    // A short array, or a null element, is refused before anything changes.
    const std::string shortArray = Call("SetAlphamapsShortArray", { managed });
    EXPECT_EQ(0u, shortArray.find("ArgumentException:")) << shortArray;
    EXPECT_EQ("1,0", Call("WriteAlphamaps", { managed }));
    EXPECT_EQ("NullReferenceException:Element 1 is null,5", Call("NullSplatElement", { managed }));
    EXPECT_EQ(5u, data->GetSplatDatabase().GetSplatPrototypes().size());
}

TEST_F(TerrainBindingTest, TerrainSettingsReadBackAsStoredClampedOrRefused)
{
    ASSERT_TRUE(MonoStarted());
    Terrain& terrain = Attach<Terrain>("terrain");
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(&terrain);
    ConsoleCapture console;
    EXPECT_EQ("-1,-1,-1,3,1,-5,123,7,55,9,False,False,Simple,heightmap,3,0.50", Call("Settings", { wrapper }));
    EXPECT_TRUE(console.Contains("Lightmap index must be less than 65535"));
    EXPECT_EQ(1.0f, terrain.GetDetailObjectDensity());
    EXPECT_EQ(ColorRGBA32(255, 0, 128, 255), terrain.GetLegacySpecular());
}

TEST_F(TerrainBindingTest, TheActiveTerrainsAndATerrainsDataAndPlace)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("0,True", Call("ActiveTerrains", {}));
    Terrain& terrain = Attach<Terrain>("terrain");
    terrain.GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ("1,False", Call("ActiveTerrains", {}));
    MonoObject* managed = nullptr;
    TerrainData* data = NewData(&managed);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("True,4/5/6", Call("DataAndPosition", { Scripting::ScriptingWrapperFor(&terrain), managed }));
    EXPECT_EQ(data, terrain.GetTerrainData());
}

// Two probes overlap the terrain's bounds, the one with more of them first; a far one is not named.
TEST_F(TerrainBindingTest, TheClosestReflectionProbesAreNamedWithTheirWeights)
{
    ASSERT_TRUE(MonoStarted());
    const bool ownsProbes = GetReflectionProbesPtr() == nullptr;
    if (ownsProbes)
        ReflectionProbes::InitializeClass();
    Terrain& terrain = Attach<Terrain>("terrain");
    terrain.GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(5, 0, 0));
    MonoObject* managed = nullptr;
    TerrainData* data = NewData(&managed);
    ASSERT_NE(nullptr, data);
    data->GetHeightmap().SetSize(Vector3f(2, 2, 2));
    const float top = 1.0f;
    data->GetHeightmap().SetHeights(0, 0, 1, 1, &top, false);
    terrain.SetTerrainData(PPtr<TerrainData>(data));
    // The terrain's box spans 5..7 along x, 0..2 up and across: "wide" holds 1 x 2 x 2 of it,
    // "narrow" all of it.
    const struct
    {
        const char* name;
        Vector3f position;
    } probes[] = { { "wide", Vector3f(0, 1, 1) }, { "narrow", Vector3f(11, 1, 1) }, { "far", Vector3f(100, 0, 0) } };
    std::vector<ReflectionProbe*> listed;
    for (const auto& entry : probes)
    {
        ReflectionProbe& probe = Attach<ReflectionProbe>(entry.name);
        probe.GetGameObject().QueryComponentTransform()->SetPosition(entry.position);
        probe.SetBoxSize(Vector3f(12, 12, 12));
        if (!GetReflectionProbes().IsActiveProbe(&probe))
            probe.AddToManager();
        listed.push_back(&probe);
    }
    // The narrow probe holds the whole box (8 of 8), the wide one half; neither box holds the
    // other, so the first takes 8 / (8 + 4).
    EXPECT_EQ("2,True,narrow/0.667,wide/0.333|2,2|0,True|NullReferenceException",
        Call("ReflectionProbes", { Scripting::ScriptingWrapperFor(&terrain) }));
    for (ReflectionProbe* probe : listed)
        probe->RemoveFromManager();
    DestroyComponentsMadeInPlace(m_Components);
    if (ownsProbes)
        ReflectionProbes::CleanupClass();
}

TEST_F(TerrainBindingTest, AWindZonesSettersReadBackUnclamped)
{
    ASSERT_TRUE(MonoStarted());
    WindZone& zone = Attach<WindZone>("zone");
    EXPECT_EQ("Spherical,-1,2.5,0.25,0.75,0.125", Call("WindZoneSettings", { Scripting::ScriptingWrapperFor(&zone) }));
    EXPECT_EQ(WindZone::kSpherical, zone.GetMode());
    EXPECT_EQ(2.5f, zone.GetWindMain());
}

TEST_F(TerrainBindingTest, StoredTreesAndPrototypesReachScriptsAsStored)
{
    ASSERT_TRUE(MonoStarted());
    MonoObject* managed = nullptr;
    TerrainData* data = NewData(&managed);
    ASSERT_NE(nullptr, data);
    TreeInstance first;
    first.widthScale = 1.5f;
    TreeInstance second;
    second.position = Vector3f(0.25f, 0.0f, 0.75f);
    second.heightScale = 2.0f;
    second.color = ColorRGBA32(10, 20, 30, 40);
    second.prototypeIndex = 1;
    data->GetTreeInstances() = { first, second };
    TreePrototype kind;
    kind.bendFactor = 0.5f;
    data->GetTreePrototypes() = { kind, kind };
    data->GetDetailDatabase().m_DetailPrototypes.resize(1);
    EXPECT_EQ(
        "2,2,0.25/2/20/1,2/0.5/True,1/10/Grass/False|IndexOutOfRangeException:index|1.5", Call("Trees", { managed }));
}

TEST_F(TerrainBindingTest, AStoredTreeKeepsItsKindAndPlaceAndTreesComeAndGo)
{
    ASSERT_TRUE(MonoStarted());
    MonoObject* managed = nullptr;
    TerrainData* data = NewData(&managed);
    ASSERT_NE(nullptr, data);
    ConsoleCapture console;
    EXPECT_EQ("3,2,3|ArgumentException:Cannot change the tree position.|ArgumentException:Cannot change the tree "
              "prototype.|IndexOutOfRangeException:index|NullReferenceException|NullReferenceException:Element 1 is "
              "null|2,1,1",
        Call("ChangeTrees", { managed }));
    EXPECT_EQ(2u, data->GetTreePrototypes().size());
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), data->GetTreeInstances()[0].color);
}

TEST_F(TerrainBindingTest, ATreesDataIsTheObjectAScriptGaveIt)
{
    ASSERT_TRUE(MonoStarted());
    Tree& tree = Attach<Tree>("tree");
    EXPECT_EQ("True,False,True,True,True", Call("TreeComponent", { Scripting::ScriptingWrapperFor(&tree) }));
}

TEST_F(TerrainBindingTest, DetailCountsAreWrittenOnlyFromAnArrayLargeEnough)
{
    ASSERT_TRUE(MonoStarted());
    MonoObject* managed = nullptr;
    TerrainData* data = NewData(&managed);
    ASSERT_NE(nullptr, data);
    // Counts are stored as bytes (300 as 255, -4 as 0); a 2 x 2 array for a 2 x 3 block writes nothing.
    EXPECT_EQ("1024,1024,1024,16,2/0.5,2/3/255/0,1/1|ArgumentException,255|ArgumentException:Invalid argument for "
              "GetDetailLayer|NullReferenceException:Element 1 is null,2",
        Call("Details", { managed }));
    EXPECT_EQ(64, data->GetDetailDatabase().m_PatchCount);
    ASSERT_EQ(2u, data->GetDetailDatabase().m_DetailPrototypes.size());
    EXPECT_EQ(1.0f, data->GetDetailDatabase().m_DetailPrototypes[0].lightmapFactor);
}

TEST_F(TerrainBindingTest, ADestroyedAssetRaisesNullReference)
{
    ASSERT_TRUE(MonoStarted());
    MonoObject* managed = nullptr;
    ASSERT_NE(nullptr, NewData(&managed));
    EXPECT_EQ("NullReferenceException", Call("DestroyedReceiver", { managed }));
}
