// Script components read from a scene file whose script lives in another file, as a built game
// stores them: the script is still in the loading thread's queue when the component is read.
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredScriptObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A behaviour of the test script BaseScript: the engine's part, then its one field.
struct StoredBaseScript
{
    DECLARE_SERIALIZE(MonoBehaviour)
    StoredMonoBehaviour engine;
    int baseField = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        engine.Transfer(transfer);
        transfer.Transfer(baseField, "baseField");
    }
};

// The same with four bytes more than the class reads, as a script whose fields changed leaves it.
struct StoredBaseScriptWithMore
{
    DECLARE_SERIALIZE(MonoBehaviour)
    StoredBaseScript known;
    int removedField = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        known.Transfer(transfer);
        transfer.Transfer(removedField, "removedField");
    }
};

const long long kScriptLocalID = 2;
const long long kBehaviourLocalID = 3;

class LoadedScriptComponentTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        EnsureSerializationStatics();
        InitPathNamePersistentManager(2);
        m_PreviousMonoManager = GetManagerPtrFromContext(kMonoManager);
        SetManagerPtrInContext(kMonoManager, &TestMonoManager());
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
    }
    void TearDown() override
    {
        PersistentManager& manager = GetPersistentManager();
        manager.IntegrateAllThreadedObjects();
        for (int instanceID : m_Loaded)
            if (Object* object = Object::IDToPointer(instanceID))
                UnloadObject(object);
        CleanupPersistentManager();
        EnsureSerializationStatics();
        SetManagerPtrInContext(kMonoManager, m_PreviousMonoManager);
        SetIsWorldPlaying(m_WasPlaying);
    }

    // The script's file: the script alone, naming a class of the test scripts' assembly.
    std::string WriteScriptFile(const char* nameSpace, const char* className)
    {
        SerializedFileWriter writer;
        writer.SetTypeTreesEnabled(false);
        StoredMonoScript script;
        script.m_Name = className;
        script.m_ClassName = className;
        script.m_Namespace = nameSpace;
        script.m_AssemblyName = "Assembly-CSharp.dll";
        writer.AddObject(kScriptLocalID, kClassIDMonoScript, script, "MonoScript");
        return Write("scripts.assets", writer);
    }

    // The scene: one behaviour whose script is object 2 of the first external file, named by its
    // object entry too.
    std::string WriteSceneFile(const std::string& scriptFile, int fieldValue, bool withMore = false)
    {
        SerializedFileWriter writer;
        writer.SetTypeTreesEnabled(false);
        writer.AddExternal(scriptFile.c_str());
        StoredBaseScriptWithMore behaviour;
        behaviour.known.engine.m_Script = StoredReference(1, kScriptLocalID);
        behaviour.known.baseField = fieldValue;
        if (withMore)
            writer.AddObject(kBehaviourLocalID, kClassIDMonoBehaviour, behaviour, "MonoBehaviour", 0x7FFFFFFF, 0);
        else
            writer.AddObject(kBehaviourLocalID, kClassIDMonoBehaviour, behaviour.known, "MonoBehaviour", 0x7FFFFFFF, 0);
        writer.AddScriptReference(1, kScriptLocalID);
        return Write("level0", writer);
    }

    // A scene of count behaviours of that script, local ids 3 on, their field their position, as
    // the game-data builder writes a scene: each behaviour names the script by its index in the
    // file's script table.
    std::string WriteManyBehavioursSceneFile(const std::string& scriptFile, int count)
    {
        SerializedFileWriter writer;
        writer.SetTypeTreesEnabled(false);
        writer.AddExternal(scriptFile.c_str());
        StoredBaseScript behaviour;
        behaviour.engine.m_Script = StoredReference(1, kScriptLocalID);
        for (int i = 0; i < count; ++i)
        {
            behaviour.baseField = i;
            const int scriptIndex = writer.AddScriptReference(1, kScriptLocalID);
            EXPECT_EQ(scriptIndex, 0);
            writer.AddObject(kBehaviourLocalID + i, kClassIDMonoBehaviour, behaviour, "MonoBehaviour", 0x7FFFFFFF,
                static_cast<int16_t>(scriptIndex));
        }
        return Write("level0", writer);
    }

    std::string Write(const char* name, SerializedFileWriter& writer)
    {
        const std::string path = Path(name);
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        return path;
    }

    // Reads the script's file (unless told not to), then the scene, as a scene load does, and
    // integrates both.
    MonoBehaviour* LoadBehaviour(const std::string& scriptFile, const std::string& sceneFile, bool scriptFirst = true)
    {
        PersistentManager& manager = GetPersistentManager();
        LoadProgress progress;
        if (scriptFirst)
            manager.LoadFileCompletelyThreaded(scriptFile.c_str(), nullptr, nullptr, -1, false, progress);
        const long long localIDs[] = { kBehaviourLocalID };
        int instanceIDs[1] = {};
        manager.LoadFileCompletelyThreaded(sceneFile.c_str(), localIDs, instanceIDs, 1, true, progress);
        manager.IntegrateAllThreadedObjects();
        m_Loaded = { instanceIDs[0], manager.GetInstanceIDFromPathAndFileID(scriptFile.c_str(), kScriptLocalID) };
        return dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceIDs[0]));
    }

    static int BaseField(MonoBehaviour& behaviour)
    {
        MonoObject* instance = behaviour.GetInstance();
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), "baseField");
        int value = 0;
        mono_field_get_value(instance, field, &value);
        return value;
    }

    // The behaviour and its script, unloaded after the test.
    std::vector<int> m_Loaded;
    Object* m_PreviousMonoManager = nullptr;
    bool m_WasPlaying = false;
};

TEST_F(LoadedScriptComponentTest, ABehaviourGetsItsScriptFromAnotherFileBeforeItsFieldsAreRead)
{
    ASSERT_TRUE(MonoStarted());
    const std::string scripts = WriteScriptFile("FieldScripts", "BaseScript");
    const std::string scene = WriteSceneFile(scripts, 42);
    ConsoleCapture console;
    MonoBehaviour* behaviour = LoadBehaviour(scripts, scene);
    ASSERT_NE(behaviour, nullptr);
    MonoClass* expected = TestScriptClassIn("FieldScripts", "BaseScript");
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(behaviour->GetClass(), expected);
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(BaseField(*behaviour), 42);
    EXPECT_FALSE(console.Contains("is missing")) << console.Get();
}

TEST_F(LoadedScriptComponentTest, ASceneOfMoreBehavioursThanSixteenBitsCountLoadsEachWithItsScript)
{
    ASSERT_TRUE(MonoStarted());
    const int count = 40000;
    const std::string scripts = WriteScriptFile("FieldScripts", "BaseScript");
    const std::string scene = WriteManyBehavioursSceneFile(scripts, count);
    PersistentManager& manager = GetPersistentManager();
    EXPECT_EQ(manager.GetLoadErrorMessageFromPath(scene.c_str()), "");
    LoadProgress progress;
    manager.LoadFileCompletelyThreaded(scripts.c_str(), nullptr, nullptr, -1, false, progress);
    std::vector<long long> localIDs;
    for (int i = 0; i < count; ++i)
        localIDs.push_back(kBehaviourLocalID + i);
    std::vector<int> instanceIDs(count, 0);
    ConsoleCapture console;
    ASSERT_EQ(
        manager.LoadFileCompletelyThreaded(scene.c_str(), localIDs.data(), instanceIDs.data(), count, true, progress),
        0);
    manager.IntegrateAllThreadedObjects();
    m_Loaded = instanceIDs;
    m_Loaded.push_back(manager.GetInstanceIDFromPathAndFileID(scripts.c_str(), kScriptLocalID));
    MonoClass* expected = TestScriptClassIn("FieldScripts", "BaseScript");
    ASSERT_NE(expected, nullptr);
    int wrong = 0;
    for (int i = 0; i < count; ++i)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceIDs[i]));
        const bool right = behaviour != nullptr && behaviour->GetClass() == expected
            && behaviour->GetInstance() != nullptr && BaseField(*behaviour) == i;
        if (!right && wrong++ == 0)
            ADD_FAILURE() << "behaviour " << i << " did not load with its script and field";
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(console.Contains("is missing")) << console.Get();
}

TEST_F(LoadedScriptComponentTest, AScriptWhoseClassIsNotInItsAssemblyLeavesTheBehaviourWithoutAnInstance)
{
    ASSERT_TRUE(MonoStarted());
    const std::string scripts = WriteScriptFile("FieldScripts", "NoSuchScript");
    const std::string scene = WriteSceneFile(scripts, 42);
    ConsoleCapture console;
    MonoBehaviour* behaviour = LoadBehaviour(scripts, scene);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetClass(), nullptr);
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_TRUE(console.Contains("The referenced script on this Behaviour is missing!")) << console.Get();
}
TEST_F(LoadedScriptComponentTest, ALayoutMismatchNamesTheScriptTheBehaviourProbablyIs)
{
    ASSERT_TRUE(MonoStarted());
    const std::string scripts = WriteScriptFile("FieldScripts", "BaseScript");
    const std::string scene = WriteSceneFile(scripts, 42, true);
    ConsoleCapture console;
    MonoBehaviour* behaviour = LoadBehaviour(scripts, scene);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_TRUE(console.Contains("A script behaviour (probably FieldScripts.BaseScript?) has a different serialization "
                                 "layout when loading."))
        << console.Get();
    EXPECT_EQ(BaseField(*behaviour), 42) << "the behaviour keeps what was read";
}

TEST_F(LoadedScriptComponentTest, ALayoutMismatchWithoutItsScriptLoadedSaysSo)
{
    ASSERT_TRUE(MonoStarted());
    const std::string scripts = WriteScriptFile("FieldScripts", "BaseScript");
    const std::string scene = WriteSceneFile(scripts, 42, true);
    ConsoleCapture console;
    LoadBehaviour(scripts, scene, false);
    EXPECT_TRUE(console.Contains("A script behaviour (script unknown or not yet loaded) has a different "
                                 "serialization layout when loading. (Read "))
        << console.Get();
}
} // namespace
