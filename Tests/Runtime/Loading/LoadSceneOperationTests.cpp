// Scene loads through the preload manager: replacing, additive and first scenes, scene
// activation, and the unloading of unused assets.
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Objects/SceneGraph/VeltoScene.h"
#include "Runtime/Player/PlayerLoadSceneHooks.h"
#include "Runtime/Player/TimeManager.h"

#include "Runtime/Core/Strings/Format.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <functional>

namespace
{
class LoadSceneOperationTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        InitializeSceneTestEnvironment();
        for (int index = 0; index < VeltoScene::kLevelManagerCount; ++index)
            m_PreviousLevelManagers[index] = GetManagerPtrFromContext(VeltoScene::kFirstLevelManagerSlot + index);
        m_Scenes = VELTO_NEW(RuntimeSceneManager, kMemSceneManager)();
        InstallSceneLoadingServices();
        InstallPlayerLoadSceneHooks();
        ASSERT_TRUE(LoadingFixtures::WriteLevel1(Folder()));
    }
    void TearDown() override
    {
        ReleasePreloadManager();
        UninstallSceneLoadingServices();
        // A load makes the level managers its file lacks, and the scene owns them: deleting the
        // scene manager frees only the records, so they are destroyed here, which also empties the
        // context slots an active scene gave them. The slots then get back what they held.
        for (int i = 0; i < m_Scenes->GetSceneCount(); ++i)
            m_Scenes->GetSceneAt(i)->UnloadLevelGameManagers();
        for (int index = 0; index < VeltoScene::kLevelManagerCount; ++index)
            SetManagerPtrInContext(VeltoScene::kFirstLevelManagerSlot + index, m_PreviousLevelManagers[index]);
        velto_delete(m_Scenes, kMemSceneManager);
        m_Nodes.reset();
        PersistentManagerTest::TearDown();
    }

    // Starts the load of level1 (build index 1) and hands back the operation.
    LoadSceneOperation* StartLevel1(int mode, bool mustCompleteNextFrame = false)
    {
        VeltoScene* scene = nullptr;
        LoadSceneOperation* operation
            = GetSceneManager().LoadSceneAsync("Assets/level1.scene", VeltoStr(Path("level1").c_str()),
                VeltoStr(Path("sharedassets1.assets").c_str()), VeltoGUID(), 1, mode, mustCompleteNextFrame, scene);
        EXPECT_NE(operation, nullptr);
        return operation;
    }
    // Runs frames until the operation is done; the number of frames it took, or -1.
    int RunFrames(AsyncOperation& operation, int limit = 2000)
    {
        for (int frame = 0; frame < limit; ++frame)
        {
            if (operation.IsDone())
                return frame;
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.001);
        }
        return operation.IsDone() ? limit : -1;
    }
    void Finish(LoadSceneOperation* operation)
    {
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        operation->Release();
    }
    // Loaded scene objects of the class: from a file (positive id) and not persistent.
    static int CountSceneObjects(ClassIDType classID)
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(classID, objects);
        int count = 0;
        for (Object* object : objects)
            count += object->GetInstanceID() > 0 && !object->IsPersistent() ? 1 : 0;
        return count;
    }

    SceneNodeFactory& Nodes()
    {
        if (!m_Nodes)
            m_Nodes.reset(new SceneNodeFactory());
        return *m_Nodes;
    }

    RuntimeSceneManager* m_Scenes = nullptr;
    Object* m_PreviousLevelManagers[VeltoScene::kLevelManagerCount] = {};
    std::unique_ptr<SceneNodeFactory> m_Nodes;
};
} // namespace

TEST_F(LoadSceneOperationTest, AReplacingLoadDestroysThePreviousSceneButNotItsSurvivorsAndAnnouncesTheLevel)
{
    TestSceneNode root = Nodes().Make("old root");
    TestSceneNode child = Nodes().Make("old child", root.transform);
    TestSceneNode survivor = Nodes().Make("survivor", nullptr, true);
    const int rootID = root.gameObject->GetInstanceID();
    const int childID = child.gameObject->GetInstanceID();
    survivor.gameObject->Activate();
    ASSERT_TRUE(GetSceneManager().DontDestroyOnLoad(*survivor.gameObject));

    ConsoleCapture console;
    LoadSceneOperation* operation = StartLevel1(LoadSceneOperation::kReplace);
    ASSERT_GE(RunFrames(*operation), 1);
    EXPECT_EQ(Object::IDToPointer(rootID), nullptr);
    EXPECT_EQ(Object::IDToPointer(childID), nullptr);
    ASSERT_NE(Object::IDToPointer(survivor.gameObject->GetInstanceID()), nullptr);
    EXPECT_EQ(survivor.gameObject->GetHideFlags() & 4, 0) << "the survivor's mark is taken off again";
    EXPECT_EQ(survivor.recorder->m_LevelsLoaded, std::vector<int>({ 1 }));
    const std::string text = console.Get();
    EXPECT_NE(text.find("UnloadTime: "), std::string::npos) << text;
    EXPECT_NE(text.find(" ms\n"), std::string::npos) << text;

    EXPECT_EQ(operation->GetProgress(), 1.0f);
    // Files from the data folder are released after the load.
    EXPECT_FALSE(Manager().IsStreamLoaded(VeltoStr(Path("level1").c_str())));
    Finish(operation);
}

TEST_F(LoadSceneOperationTest, AnAdditiveLoadDestroysNothingSendsNothingAndSkipsStoredGlobalManagers)
{
    TestSceneNode node = Nodes().Make("stays", nullptr, true);
    node.gameObject->Activate();
    ConsoleCapture console;
    LoadSceneOperation* operation = StartLevel1(LoadSceneOperation::kAdditive);
    ASSERT_GE(RunFrames(*operation), 1);
    EXPECT_NE(Object::IDToPointer(node.gameObject->GetInstanceID()), nullptr);
    EXPECT_TRUE(node.recorder->m_LevelsLoaded.empty());
    EXPECT_EQ(console.Get().find("UnloadTime"), std::string::npos);
    // The scene's objects are loaded except the global manager stored among them.
    EXPECT_EQ(CountSceneObjects(kClassIDTexture2D), 1);
    EXPECT_EQ(CountSceneObjects(kClassIDMaterial), 1);
    EXPECT_EQ(CountSceneObjects(kClassIDLight), 1);
    EXPECT_EQ(CountSceneObjects(kClassIDAudioManager), 0);
    Finish(operation);
}

TEST_F(LoadSceneOperationTest, TheFirstSceneReceivesNoLevelLoadedMessage)
{
    TestSceneNode node = Nodes().Make("listener", nullptr, true);
    node.gameObject->Activate();
    ASSERT_TRUE(GetSceneManager().DontDestroyOnLoad(*node.gameObject));
    LoadSceneOperation* operation = StartLevel1(LoadSceneOperation::kFirstScene);
    ASSERT_GE(RunFrames(*operation), 1);
    ASSERT_NE(Object::IDToPointer(node.gameObject->GetInstanceID()), nullptr);
    EXPECT_TRUE(node.recorder->m_LevelsLoaded.empty());
    Finish(operation);
}

TEST_F(LoadSceneOperationTest, ALoadHeldBackFromActivationStaysAtNinetyPercentUntilReleased)
{
    LoadSceneOperation* operation = StartLevel1(LoadSceneOperation::kAdditive);
    operation->SetAllowSceneActivation(false);
    EXPECT_EQ(RunFrames(*operation, 200), -1);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_EQ(CountSceneObjects(kClassIDLight), 0) << "the scene objects wait for the activation";
    operation->SetAllowSceneActivation(true);
    EXPECT_GE(RunFrames(*operation, 200), 1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(CountSceneObjects(kClassIDLight), 1);
    Finish(operation);
}

TEST_F(LoadSceneOperationTest, ASynchronousLoadCompletesWithinTheNextUpdate)
{
    LoadSceneOperation* operation = StartLevel1(LoadSceneOperation::kAdditive, true);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    Finish(operation);
}

TEST_F(LoadSceneOperationTest, AnUnreadableSceneFileLogsItsLoadErrorAndTheLoadStillEnds)
{
    LoadingFixtures::WriteBytes(LoadingFixtures::BuildTooNewVersionFile(), Path("level1"));
    ConsoleCapture console;
    LoadSceneOperation* operation = StartLevel1(LoadSceneOperation::kAdditive);
    ASSERT_GE(RunFrames(*operation), 1);
    EXPECT_TRUE(console.Logged(("Failed to load '" + Path("level1")
        + "' because its serialized file version is higher than what this version of Velto supports.")
                                   .c_str()));
    Finish(operation);
}

TEST_F(LoadSceneOperationTest, ADamagedSceneFileNamesTheFileTheObjectAndWhatIsWrongAndTheLoadStillEnds)
{
    const dynamic_array<uint8_t> sound = LoadingFixtures::BuildEmptyObjectsFile(LoadingFixtures::Level1SceneObjects());
    const uint32_t size = static_cast<uint32_t>(sound.size());
    const auto withHeaderWord = [&](size_t at, uint32_t value)
    {
        dynamic_array<uint8_t> bytes = sound;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        return bytes;
    };
    const auto written = [](const std::function<void(SerializedFileWriter&)>& change)
    {
        SerializedFileWriter writer;
        writer.SetTypeTreesEnabled(false);
        change(writer);
        return writer.Build();
    };
    const dynamic_array<uint8_t> none;
    const auto words = [](std::initializer_list<uint32_t> values)
    {
        dynamic_array<uint8_t> bytes;
        for (uint32_t value : values)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return bytes;
    };
    dynamic_array<uint8_t> cut = sound;
    cut.resize_uninitialized(12);
    dynamic_array<uint8_t> byteOrder = sound;
    byteOrder[16] = 7;
    // Each damaged level1, with what its load must say after the file's name.
    struct Case
    {
        const char* what;
        dynamic_array<uint8_t> bytes;
        std::string finding;
    };
    const Case cases[] = {
        { "cut inside its header", cut, "The file has 12 bytes; its header alone takes 20" },
        { "a file size past its end", withHeaderWord(4, size + 100),
            Format("The header's file size %u runs past the %u bytes there are", size + 100, size).c_str() },
        { "format version 0", withHeaderWord(8, 0), "The header names format version 0, which no file has" },
        { "a byte order of 7", byteOrder, "The header names byte order 7 (0 little-endian, 1 big-endian)" },
        { "metadata cut before its objects", withHeaderWord(0, 17),
            "The metadata's 17 bytes end before its object count" },
        { "an object naming a script the file lacks",
            written([&](SerializedFileWriter& writer) { writer.AddObjectBytes(1, 28, 28, none, 5); }),
            "The object at path id 1 (class 28) names script 5; the file lists 0" },
        { "a script naming a file it does not list",
            written(
                [&](SerializedFileWriter& writer)
                {
                    writer.AddScriptReference(3, 11);
                    writer.AddObjectBytes(1, 114, 114, none, 0);
                }),
            "Script reference 0 names external file 3; the file lists 0" },
        { "another build target", written([&](SerializedFileWriter& writer) { writer.SetTargetPlatform(5); }),
            "It was built for build target 5; this player reads 34" },
        // Damage inside one object's data: the file opens, and the object's transfer meets it (a
        // preload data: a name, then a list of references and one of names).
        { "an object with no data",
            written([&](SerializedFileWriter& writer) { writer.AddObjectBytes(12, 150, 150, none); }),
            "The object at path id 12 (class PreloadData) reads past its data: Position out of bounds!" },
        { "an object whose name runs past its data",
            written(
                [&](SerializedFileWriter& writer) {
                    writer.AddObjectBytes(3, 150, 150, words({ 0x7FFFFFFF, 0 }));
                }),
            "The object at path id 3 (class PreloadData) reads past its data: Position out of bounds!" },
        { "an object counting more references than its data holds",
            written(
                [&](SerializedFileWriter& writer) {
                    writer.AddObjectBytes(7, 150, 150, words({ 0, 0x0FFFFFFF, 0 }));
                }),
            "The object at path id 7 (class PreloadData) reads past its data: Position out of bounds!" },
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(LoadingFixtures::WriteBytes(c.bytes, Path("level1"))) << c.what;
        ConsoleCapture console;
        LoadSceneOperation* operation = StartLevel1(LoadSceneOperation::kAdditive);
        EXPECT_GE(RunFrames(*operation), 1) << c.what;
        const std::string line
            = "The file '" + Path("level1") + "' is corrupted! Remove it and launch velto again!\n[" + c.finding + "]";
        EXPECT_TRUE(console.Contains(line)) << c.what << "\n" << console.Get();
        EXPECT_FALSE(console.Contains("Unknown error")) << c.what;
        EXPECT_FALSE(console.Contains("[Position out of bounds!]")) << c.what;
        Finish(operation);
    }
}

// The shared assets file is the scene's first read: its refusal is named as the scene's own is,
// where a scene's scripts and assets were once only missing later, with no word of the file.
TEST_F(LoadSceneOperationTest, ARefusedSharedAssetsFileIsNamedWithWhatIsWrongAndTheSceneStillLoads)
{
    const dynamic_array<uint8_t> sound = LoadingFixtures::BuildEmptyObjectsFile(LoadingFixtures::Level1SceneObjects());
    dynamic_array<uint8_t> cut = sound;
    cut.resize_uninitialized(12);
    dynamic_array<uint8_t> noVersion = sound;
    for (int i = 8; i < 12; ++i)
        noVersion[i] = 0;
    struct Case
    {
        const char* what;
        dynamic_array<uint8_t> bytes;
        const char* finding;
    };
    const Case cases[] = {
        { "cut inside its header", cut, "The file has 12 bytes; its header alone takes 20" },
        { "format version 0", noVersion, "The header names format version 0, which no file has" },
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(LoadingFixtures::WriteBytes(c.bytes, Path("sharedassets1.assets"))) << c.what;
        ConsoleCapture console;
        LoadSceneOperation* operation = StartLevel1(LoadSceneOperation::kAdditive);
        EXPECT_GE(RunFrames(*operation), 1) << c.what;
        const std::string line = "The file '" + Path("sharedassets1.assets")
            + "' is corrupted! Remove it and launch velto again!\n[" + c.finding + "]";
        EXPECT_EQ(1, console.Count(line.c_str())) << c.what << "\n" << console.Get();
        EXPECT_FALSE(console.Contains(("The file '" + Path("level1")).c_str())) << c.what;
        EXPECT_GE(CountSceneObjects(kClassIDLight), 1) << c.what;
        Finish(operation);
    }
}

TEST_F(LoadSceneOperationTest, UnloadingUnusedAssetsImmediatelyReturnsAfterTheCollection)
{
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 } });
    const int id = Manager().GetInstanceIDFromPathAndFileID(VeltoStr(path.c_str()), 1);
    ASSERT_NE(InstanceIDToObject(id), nullptr);
    ConsoleCapture console;
    UnloadUnusedAssetsImmediate(true);
    EXPECT_EQ(Object::IDToPointer(id), nullptr) << "nothing referenced the texture";
    EXPECT_TRUE(console.Contains("Unloading 1 Unused Serialized files (Serialized files now loaded: 0)"));
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(LoadSceneOperationTest, SceneTimeStartsAgainWhenAReplacingLoadFinishes)
{
    TimeManager* time
        = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(time, nullptr);
    SetManagerPtrInContext(kTimeManager, time);
    time->SetTime(5.0);
    ASSERT_DOUBLE_EQ(time->GetTimeSinceSceneLoad(), 5.0);

    LoadSceneOperation* operation = StartLevel1(LoadSceneOperation::kReplace);
    ASSERT_GE(RunFrames(*operation), 1);
    EXPECT_DOUBLE_EQ(time->GetTimeSinceSceneLoad(), 0.0);
    Finish(operation);
    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroySingleObject(time);
}
