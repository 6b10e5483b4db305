#include "Runtime/Objects/Managers/GlobalGameManagers.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace
{
// The tag manager's stored form with two user tags.
struct StoredTags
{
    DECLARE_SERIALIZE(TagManager)
    std::vector<VeltoStr> tags { VeltoStr("Enemy"), VeltoStr("Boss") };
    std::vector<VeltoStr> layers;
    std::vector<SortingLayerEntry> sortingLayers;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(tags, "tags", 2048);
        transfer.Transfer(layers, "layers", 2048);
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};

std::string InputManagerFailure()
{
    return "Failed to load InputManager (internal index #1).\r\nMost likely data file is corrupted, or built with "
           "mismatching\r\neditor and platform support versions.";
}

class GlobalGameManagersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        ClearManagerContextForTests();
        m_SavedCounter = Object::GetInstanceIDCounterForTests();
        m_Files = new InMemoryPersistentManager();
    }
    void TearDown() override
    {
        ClearManagerContextForTests();
        for (Object* object : m_Made)
            DestroySingleObject(object);
        delete m_Files;
        ClearManagerContextForTests();
        Object::SetInstanceIDCounterForTests(m_SavedCounter);
    }

    // Every global manager whose class is registered, at local identifier slot + 1; the classes
    // in replaced are stored at the given identifiers instead, and omitted ones are left out.
    dynamic_array<uint8_t> ManagersFile(std::map<long long, int> replaced = {})
    {
        SerializedFileWriter writer;
        for (int slot = 0; slot < kGlobalManagerCount; ++slot)
        {
            const int classID = GetManagerContext().m_ManagerClassIDs[slot];
            if (classID != -1 && replaced.count(slot + 1) == 0)
                AddManager(writer, slot + 1, classID);
        }
        for (const auto& entry : replaced)
            if (entry.second != -1)
                AddManager(writer, entry.first, entry.second);
        return writer.Build();
    }
    static void AddManager(SerializedFileWriter& writer, long long localID, int classID)
    {
        if (classID == kClassIDTagManager)
        {
            StoredTags tags;
            writer.AddObject(localID, classID, tags, "TagManager");
            return;
        }
        EmptyObjectData data;
        writer.AddObject(localID, classID, data, Object::ClassIDToString(classID));
    }

    // The preload data first (unless another class takes identifier 1), listing two of three assets.
    static dynamic_array<uint8_t> AssetsFile(int firstClassID = kClassIDPreloadData)
    {
        SerializedFileWriter writer;
        if (firstClassID == kClassIDPreloadData)
        {
            PreloadDataRecord preload;
            preload.m_Assets.resize(2);
            preload.m_Assets[0].m_PathID = 2;
            preload.m_Assets[1].m_PathID = 3;
            writer.AddObject(1, kClassIDPreloadData, preload, "PreloadData");
        }
        else
        {
            EmptyObjectData data;
            writer.AddObject(1, firstClassID, data, Object::ClassIDToString(firstClassID));
        }
        EmptyObjectData asset;
        writer.AddObject(2, kClassIDMesh, asset, "Mesh");
        writer.AddObject(3, kClassIDTextAsset, asset, "TextAsset");
        writer.AddObject(4, kClassIDMaterial, asset, "Material");
        return writer.Build();
    }

    void AddFiles(const dynamic_array<uint8_t>& managers, const dynamic_array<uint8_t>& assets)
    {
        ASSERT_TRUE(m_Files->AddFile(kGlobalGameManagersPath, managers));
        ASSERT_TRUE(m_Files->AddFile(kGlobalGameManagersAssetPath, assets));
    }

    std::string LoadGlobalManagers(unsigned mask = 0xFFFFFFFFu)
    {
        return PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, mask).c_str();
    }

    Object* MakeManager(ClassIDType classID)
    {
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object);
        return object;
    }

    static int SlotClassID(int slot)
    {
        Object* manager = GetManagerFromContext(slot);
        return manager != nullptr ? manager->GetClassID() : -1;
    }

    InMemoryPersistentManager* m_Files = nullptr;
    std::vector<Object*> m_Made;
    int m_SavedCounter = 0;
};

TEST_F(GlobalGameManagersTest, AGoodFileFillsEveryGlobalSlotAndMovesTheIdCounters)
{
    // Run-time ids so far stayed above the jump.
    Object::SetInstanceIDCounterForTests(-12);
    AddFiles(ManagersFile(), AssetsFile());
    EXPECT_EQ("", std::string(PlayerLoadSettingsAndInput(kGlobalGameManagersPath).c_str()));
    EXPECT_EQ(kClassIDPlayerSettings, SlotClassID(kPlayerSettings));
    EXPECT_EQ(kClassIDRuntimeInitializeOnLoadManager, SlotClassID(kRuntimeInitializeOnLoadManager));
    EXPECT_EQ(nullptr, GetManagerFromContext(kTagManager));

    EXPECT_EQ("", LoadGlobalManagers());
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        SCOPED_TRACE(kManagerContextSlotClassNames[slot]);
        EXPECT_EQ(GetManagerContext().m_ManagerClassIDs[slot], SlotClassID(slot));
        if (Object* manager = GetManagerFromContext(slot))
        {
            EXPECT_TRUE(manager->IsPersistent());
        }
    }
    EXPECT_EQ(nullptr, GetManagerFromContext(kClusterInputManager));
    for (int slot = kGlobalManagerCount; slot < kManagerCount; ++slot)
        EXPECT_EQ(nullptr, GetManagerFromContext(slot));

    // The tag manager was read from its data.
    ASSERT_NE(nullptr, GetTagManagerPtr());
    EXPECT_EQ(20001, GetTagManager().StringToTag("Boss"));

    // The preload list loads first, then the rest of the assets file.
    const int mesh = m_Files->GetInstanceIDFromPathAndFileID(kGlobalGameManagersAssetPath, 2);
    const int text = m_Files->GetInstanceIDFromPathAndFileID(kGlobalGameManagersAssetPath, 3);
    const int material = m_Files->GetInstanceIDFromPathAndFileID(kGlobalGameManagersAssetPath, 4);
    EXPECT_EQ((std::vector<int> { mesh, text }), m_Files->m_ThreadedLoads);
    EXPECT_EQ(std::vector<std::string> { kGlobalGameManagersAssetPath }, m_Files->m_CompletedFiles);
    EXPECT_NE(nullptr, Object::IDToPointer(material));

    EXPECT_TRUE(m_Files->m_DoneLoadingManagers);
    EXPECT_GE(m_Files->GetInstanceIDFromPathAndFileID("level0", 1), 10000);
    EXPECT_EQ(-10002, Object::AllocateNextLowestInstanceID());

    EXPECT_EQ("", std::string(ValidateGlobalGameManagers().c_str()));
}

TEST_F(GlobalGameManagersTest, FirstStepFailsOnAMissingEssentialManager)
{
    struct Case
    {
        long long missingLocalID;
        std::string failure;
    };
    const Case cases[] = {
        { 2, InputManagerFailure() },
        { 1,
            "Failed to load PlayerSettings (internal index #0).\r\nMost likely data file is corrupted, or built with "
            "mismatching\r\neditor and platform support versions." },
        { 20,
            "Failed to load RuntimeInitializeOnLoadManager (internal index #19).\r\nMost likely data file is "
            "corrupted, or built with mismatching\r\neditor and platform support versions." },
        // The tag manager is not needed this early.
        { 3, "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.missingLocalID);
        ClearManagerContextForTests();
        InMemoryPersistentManager files;
        ASSERT_TRUE(files.AddFile(kGlobalGameManagersPath, ManagersFile({ { c.missingLocalID, -1 } })));
        EXPECT_EQ(c.failure, std::string(PlayerLoadSettingsAndInput(kGlobalGameManagersPath).c_str()));
        EXPECT_EQ(nullptr, GetManagerFromContext(static_cast<int>(c.missingLocalID - 1)));
    }
    ClearManagerContextForTests();
}

TEST_F(GlobalGameManagersTest, AnObjectOfTheWrongClassNeverEntersASlot)
{
    // Identifier 2 holds a time manager, identifier 3 a mesh.
    AddFiles(ManagersFile({ { 2, kClassIDTimeManager }, { 3, kClassIDMesh } }), AssetsFile());
    EXPECT_EQ(InputManagerFailure(), std::string(PlayerLoadSettingsAndInput(kGlobalGameManagersPath).c_str()));
    EXPECT_EQ(nullptr, GetManagerFromContext(kInputManager));

    ConsoleCapture console;
    EXPECT_EQ("", LoadGlobalManagers());
    EXPECT_EQ(nullptr, GetManagerFromContext(kInputManager));
    EXPECT_EQ(nullptr, GetManagerFromContext(kTagManager));
    EXPECT_EQ(kClassIDAudioManager, SlotClassID(kAudioManager));
    const std::string text = console.Get();
    EXPECT_EQ(1, CountOccurrences(text, InputManagerFailure()));
    EXPECT_EQ(1, CountOccurrences(text, "Failed to load TagManager (internal index #2)."));
}

TEST_F(GlobalGameManagersTest, TheSlotMaskChoosesWhichSlotsLoad)
{
    AddFiles(ManagersFile(), AssetsFile());
    Object* earlier = MakeManager(kClassIDTagManager);
    SetManagerPtrInContext(kTagManager, earlier);
    EXPECT_EQ("", LoadGlobalManagers(~(1u << kTagManager)));
    EXPECT_EQ(earlier, GetManagerFromContext(kTagManager));
    EXPECT_EQ(kClassIDAudioManager, SlotClassID(kAudioManager));
}

TEST_F(GlobalGameManagersTest, AMissingGlobalManagerEmptiesItsSlot)
{
    AddFiles(ManagersFile({ { 4, -1 } }), AssetsFile());
    SetManagerPtrInContext(kAudioManager, MakeManager(kClassIDAudioManager));
    EXPECT_EQ("", LoadGlobalManagers());
    EXPECT_EQ(nullptr, GetManagerFromContext(kAudioManager));
}

TEST_F(GlobalGameManagersTest, TheAssetsFileMustStartWithPreloadData)
{
    AddFiles(ManagersFile(), AssetsFile(kClassIDMesh));
    EXPECT_EQ("PreloadData is missing. It should always be there.", LoadGlobalManagers());
    EXPECT_TRUE(m_Files->m_ThreadedLoads.empty());
    EXPECT_TRUE(m_Files->m_CompletedFiles.empty());
    EXPECT_FALSE(m_Files->m_DoneLoadingManagers);

    InMemoryPersistentManager noAssets;
    ASSERT_TRUE(noAssets.AddFile(kGlobalGameManagersPath, ManagersFile()));
    EXPECT_EQ("PreloadData is missing. It should always be there.", LoadGlobalManagers());
}

TEST_F(GlobalGameManagersTest, AFailedAssetsLoadStopsTheStep)
{
    AddFiles(ManagersFile(), AssetsFile());
    m_Files->m_LoadFileCompletelyResult = 1;
    EXPECT_EQ("PlayerInitEngineGraphics: Loading game manager assets failed", LoadGlobalManagers());
    EXPECT_FALSE(m_Files->m_DoneLoadingManagers);
}

TEST_F(GlobalGameManagersTest, AssignPutsAManagerInTheSlotOfItsExactClass)
{
    ConsoleCapture console;
    Object* first = MakeManager(kClassIDTagManager);
    Object* second = MakeManager(kClassIDTagManager);
    AssignGlobalGameManager(first);
    AssignGlobalGameManager(first);
    EXPECT_EQ(first, GetManagerFromContext(kTagManager));
    EXPECT_EQ(0, console.Count("already exists"));
    AssignGlobalGameManager(second);
    EXPECT_EQ(second, GetManagerFromContext(kTagManager));
    EXPECT_EQ(1, console.Count("GlobalGameManager of type 'TagManager' already exists."));

    // Nothing for null, for objects that are no global managers and for level managers.
    AssignGlobalGameManager(nullptr);
    AssignGlobalGameManager(MakeManager(kClassIDMesh));
    AssignGlobalGameManager(MakeManager(kClassIDRenderSettings));
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        if (slot != kTagManager)
        {
            EXPECT_EQ(nullptr, GetManagerFromContext(slot)) << slot;
        }
    }
}

TEST_F(GlobalGameManagersTest, MissingManagersAreCreatedAndValidated)
{
    Object* tags = MakeManager(kClassIDTagManager);
    SetManagerPtrInContext(kTagManager, tags);
    CreateMissingGlobalGameManagers();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        SCOPED_TRACE(kManagerContextSlotClassNames[slot]);
        EXPECT_EQ(GetManagerContext().m_ManagerClassIDs[slot], SlotClassID(slot));
        if (Object* manager = GetManagerFromContext(slot))
            m_Made.push_back(manager);
    }
    m_Made.erase(m_Made.begin());
    EXPECT_EQ(tags, GetManagerFromContext(kTagManager));
    EXPECT_EQ(nullptr, GetManagerFromContext(kClusterInputManager));
    EXPECT_EQ(nullptr, GetManagerFromContext(kSceneSettings));
    EXPECT_EQ("", std::string(ValidateGlobalGameManagers().c_str()));

    ConsoleCapture console;
    MakeManager(kClassIDTagManager);
    // The stand-in does not clear its own slot.
    Object* audio = GetManagerFromContext(kAudioManager);
    SetManagerPtrInContext(kAudioManager, nullptr);
    m_Made.erase(std::find(m_Made.begin(), m_Made.end(), audio));
    DestroySingleObject(audio);
    const std::string expected
        = "Multiple managers are loaded of type: TagManager\nNo managers are loaded of type: AudioManager\n";
    EXPECT_EQ(expected, std::string(ValidateGlobalGameManagers().c_str()));
    EXPECT_EQ(1, console.Count("Multiple managers are loaded of type: TagManager"));
}
} // namespace
