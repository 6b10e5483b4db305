#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
class ScriptComponentSerializationTest : public ScriptFieldTest
{
protected:
    // A behaviour of the class whose script is a real script asset.
    MonoBehaviour* MakeScriptWithAsset(const char* className)
    {
        MonoBehaviour* behaviour = MakeScript(className);
        MonoScript* script = CreateMonoScriptFromScriptingType(FieldScript(className));
        EXPECT_NE(nullptr, script);
        behaviour->SetScript(PPtr<MonoScript>(script));
        return behaviour;
    }
};

// The engine data as the stored form lays it out, without "m_Script".
struct EngineDataWithoutScript
{
    PPtr<Object> gameObject;
    uint8_t enabled = 1;
    VeltoStr name;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(name, "m_Name");
    }
};

TEST_F(ScriptComponentSerializationTest, FiveByteNameIsFollowedByThreePaddingBytes)
{
    MonoBehaviour* behaviour = VELTO_NEW(MonoBehaviour, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(behaviour);
    behaviour->SetName("abcde");
    behaviour->SetClass(FieldScript("NoFields"));
    const dynamic_array<uint8_t> bytes = Write(*behaviour);
    ASSERT_EQ(16u + 12u + 4u + 5u + 3u, bytes.size());
    EXPECT_EQ(0, memcmp(&bytes[32], "abcde\0\0\0", 8));
    DestroySingleObject(behaviour);
}

TEST_F(ScriptComponentSerializationTest, TypeTreeRootIsMonoBehaviourWithTheScriptReference)
{
    MonoBehaviour* behaviour = MakeScript("OneBool");
    TypeTree tree;
    Tree(*behaviour, tree);
    EXPECT_STREQ("MonoBehaviour", tree.Root().Type().c_str());
    const TypeTreeIterator script = FindChild(tree.Root(), "m_Script");
    EXPECT_STREQ("PPtr<MonoScript>", script.Type().c_str());
    EXPECT_STREQ("string", FindChild(tree.Root(), "m_Name").Type().c_str());
    EXPECT_EQ("m_GameObject,m_Enabled,m_Script,m_Name,flag", ChildNames(tree.Root()));
}

TEST_F(ScriptComponentSerializationTest, SafeReadWithoutScriptKeepsTheCurrentScript)
{
    MonoBehaviour* behaviour = MakeScriptWithAsset("AssetScript");
    const PPtr<MonoScript> script = behaviour->GetScript();
    MonoObject* instance = behaviour->GetInstance();
    ASSERT_NE(nullptr, instance);
    EngineDataWithoutScript stored;
    TypeTree tree;
    GenerateTypeTreeForValue(stored, "MonoBehaviour", &tree, 0);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteValueToVector(stored, &bytes, 0));
    SafeRead(*behaviour, tree, bytes);
    EXPECT_EQ(script, behaviour->GetScript());
    EXPECT_EQ(instance, behaviour->GetInstance());
}

TEST_F(ScriptComponentSerializationTest, UnresolvedScriptLeavesNoInstanceAndSkipsTheFields)
{
    MonoBehaviour* source = MakeScriptWithAsset("AssetScript");
    SetFieldValue<int>(source->GetInstance(), "value", 5);
    dynamic_array<uint8_t> bytes = Write(*source);
    const int missing = 0x3FFFFFF0;
    memcpy(&bytes[16], &missing, sizeof(missing));
    MonoBehaviour* copy = MakeScriptWithAsset("AssetScript");
    ConsoleCapture console;
    EXPECT_TRUE(Read(*copy, bytes));
    EXPECT_EQ(nullptr, copy->GetInstance());
    EXPECT_EQ(missing, copy->GetScript().GetInstanceID());
}

class MapScript : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags) override
    {
        seen.push_back(oldInstanceID);
        return oldInstanceID == from ? to : oldInstanceID;
    }
    int from = 0;
    int to = 0;
    std::vector<int> seen;
};

TEST_F(ScriptComponentSerializationTest, RemapWithWriteBackToAnotherScriptRebuildsTheInstanceFirst)
{
    MonoBehaviour* behaviour = MakeScriptWithAsset("AssetScript");
    MonoScript* other = CreateMonoScriptFromScriptingType(FieldScript("AssetTarget"));
    ASSERT_NE(nullptr, other);
    MapScript functor;
    functor.from = behaviour->GetScript().GetInstanceID();
    functor.to = other->GetInstanceID();
    RemapPPtrTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    behaviour->VirtualRedirectTransfer(remap);
    EXPECT_EQ(FieldScript("AssetTarget"), behaviour->GetClass());
    ASSERT_NE(nullptr, behaviour->GetInstance());
    // The new class's reference field (null: id 0) was remapped after the game object and script.
    ASSERT_EQ(3u, functor.seen.size());
    EXPECT_EQ(0, functor.seen[2]);
}
} // namespace
