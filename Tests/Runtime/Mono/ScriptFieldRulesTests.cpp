#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Mono/SerializationCommandCache.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
class ScriptFieldRulesTest : public ScriptFieldTest
{
protected:
    // The stored fields of the script after the engine data, in order.
    std::string ScriptFieldNames(const char* script)
    {
        MonoBehaviour* behaviour = MakeScript(script);
        TypeTree tree;
        Tree(*behaviour, tree);
        std::string names = ChildNames(tree.Root());
        const std::string engine = "m_GameObject,m_Enabled,m_Script,m_Name";
        EXPECT_EQ(0u, names.find(engine)) << names;
        names = names.size() > engine.size() ? names.substr(engine.size() + 1) : std::string();
        return names;
    }

    TypeTreeIterator FieldNode(const char* script, TypeTree& tree, const char* field)
    {
        Tree(*MakeScript(script), tree);
        return FindChild(tree.Root(), field);
    }
};

TEST_F(ScriptFieldRulesTest, WhichFieldsAreSerialized)
{
    struct Case
    {
        const char* what;
        const char* script;
        const char* fields;
    };
    const Case cases[] = {
        { "public and SerializeField fields; never private, readonly, static, NonSerialized, delegate or "
          "non-serializable class fields",
            "Rules", "shown,marked" },
        { "every private field of a class marked SerializePrivateVariables", "PrivateAll", "first,second" },
        { "base-class fields before derived ones", "DerivedScript", "baseField,derivedField" },
        { "a long enum is left out; the next field stays", "WideEnum", "after" },
        { "no fields", "NoFields", "" },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_EQ(c.fields, ScriptFieldNames(c.script)) << c.what;
    }
}

TEST_F(ScriptFieldRulesTest, OwnTypeFieldIsSkippedUnlessItIsAnEngineObject)
{
    TypeTree tree;
    TypeTreeIterator holder = FieldNode("SelfTyped", tree, "holder");
    ASSERT_FALSE(holder.IsNull());
    EXPECT_EQ("value", ChildNames(holder));
    TypeTreeIterator other = FindChild(tree.Root(), "other");
    ASSERT_FALSE(other.IsNull());
    EXPECT_STREQ("PPtr<$SelfTyped>", other.Type().c_str());
}

TEST_F(ScriptFieldRulesTest, LongEnumLogsTheUnsupportedEnumError)
{
    ConsoleCapture console;
    ScriptFieldNames("WideEnum");
    EXPECT_TRUE(console.Logged("Unsupported enum type 'LongKind' used for field 'kind' in class 'WideEnum'"));
}

TEST_F(ScriptFieldRulesTest, CompositionCycleStopsAtTheDepthLimitWithOneMessagePerBuild)
{
    const char* const kDepth = "Serialization depth limit exceeded at 'FieldScripts::CycleB'. There may be an object "
                               "composition cycle in one or more of your serialized classes.";
    ConsoleCapture console;
    TypeTree tree;
    TypeTreeIterator node = FieldNode("Cycle", tree, "start");
    EXPECT_EQ(1, console.Count(kDepth)) << console.Get();
    // start (depth 1) b (2) a (3) ... : eight class levels below the script, then only the int.
    int levels = 0;
    while (!node.IsNull())
    {
        ++levels;
        TypeTreeIterator next = FindChild(node, "b");
        node = next.IsNull() ? FindChild(node, "a") : next;
    }
    EXPECT_EQ(8, levels);
    // Inside a collection the element class is built with a fresh flag: reported again.
    console.Clear();
    Tree(*MakeScript("CycleInList"), tree);
    EXPECT_GE(console.Count("Serialization depth limit exceeded at 'FieldScripts::"), 1);
}

TEST_F(ScriptFieldRulesTest, TypeTreeNodesOfBoolCharReferenceAndList)
{
    TypeTree tree;
    Tree(*MakeScript("AllKinds"), tree);
    const TypeTreeIterator root = tree.Root();
    const TypeTreeIterator flag = FindChild(root, "flag");
    ASSERT_FALSE(flag.IsNull());
    EXPECT_STREQ("UInt8", flag.Type().c_str());
    EXPECT_EQ(0x800 | 0x100 | kAlignBytesFlag, flag.GetNode().m_MetaFlag);
    const TypeTreeIterator letter = FindChild(root, "letter");
    EXPECT_STREQ("UInt16", letter.Type().c_str());
    EXPECT_EQ(0x800 | 0x2000000 | kAlignBytesFlag, letter.GetNode().m_MetaFlag);
    const TypeTreeIterator reference = FindChild(root, "reference");
    EXPECT_STREQ("PPtr<$Object>", reference.Type().c_str());
    EXPECT_EQ("m_FileID,m_PathID", ChildNames(reference));
    EXPECT_STREQ("int", FindChild(reference, "m_FileID").Type().c_str());
    EXPECT_STREQ("SInt64", FindChild(reference, "m_PathID").Type().c_str());
    const TypeTreeIterator points = FindChild(root, "list2");
    EXPECT_STREQ("vector", points.Type().c_str());
    const TypeTreeIterator array = FindChild(points, "Array");
    ASSERT_FALSE(array.IsNull());
    EXPECT_STREQ("Vector2f", FindChild(array, "data").Type().c_str());
    // A list of serializable objects is named after its element class; its elements are generic.
    const TypeTreeIterator items = FindChild(root, "items");
    EXPECT_STREQ("Nested", items.Type().c_str());
    EXPECT_STREQ("Generic Mono", FindChild(FindChild(items, "Array"), "data").Type().c_str());
    EXPECT_STREQ("PPtr<$Object>", FindChild(FindChild(FindChild(root, "references"), "Array"), "data").Type().c_str());
    EXPECT_STREQ("AnimationCurve", FindChild(root, "curve").Type().c_str());
    EXPECT_STREQ("GradientNEW", FindChild(root, "gradient").Type().c_str());
    EXPECT_STREQ("RectOffset", FindChild(root, "offset").Type().c_str());
    EXPECT_STREQ("Vector3f", FindChild(root, "v3").Type().c_str());
    EXPECT_STREQ("ColorRGBA", FindChild(root, "color32").Type().c_str());
    EXPECT_STREQ("BitField", FindChild(root, "mask").Type().c_str());
}

TEST_F(ScriptFieldRulesTest, SafeReadKeepsMissingFieldsAndConvertsAnIntStoredForAFloat)
{
    MonoBehaviour* stored = MakeScript("StoredInt");
    SetFieldValue<int>(stored->GetInstance(), "value", 42);
    SetFieldValue<int>(stored->GetInstance(), "kept", -7);
    TypeTree tree;
    Tree(*stored, tree);
    const dynamic_array<uint8_t> bytes = Write(*stored);

    MonoBehaviour* reader = MakeScript("ReadAsFloat");
    SetFieldValue<int>(reader->GetInstance(), "missing", 99);
    SafeRead(*reader, tree, bytes);
    EXPECT_EQ(42.0f, GetFieldValue<float>(reader->GetInstance(), "value"));
    EXPECT_EQ(-7, GetFieldValue<int>(reader->GetInstance(), "kept"));
    EXPECT_EQ(99, GetFieldValue<int>(reader->GetInstance(), "missing"));
}

TEST_F(ScriptFieldRulesTest, SafeReadOfEveryKindMatchesTheStreamedRead)
{
    MonoBehaviour* source = MakeScript("AllKinds");
    MonoObject* instance = source->GetInstance();
    SetFieldValue<int>(instance, "integer", 5);
    SetStringField(instance, "text", "safe");
    SetFieldValue<double>(instance, "precise", 0.25);
    TypeTree tree;
    Tree(*source, tree);
    const dynamic_array<uint8_t> bytes = Write(*source);
    MonoBehaviour* copy = MakeScript("AllKinds");
    SafeRead(*copy, tree, bytes);
    EXPECT_EQ(5, GetFieldValue<int>(copy->GetInstance(), "integer"));
    EXPECT_EQ("safe", GetStringField(copy->GetInstance(), "text"));
    EXPECT_EQ(0.25, GetFieldValue<double>(copy->GetInstance(), "precise"));
    const dynamic_array<uint8_t> again = Write(*copy);
    ASSERT_EQ(bytes.size(), again.size());
    EXPECT_EQ(0, memcmp(bytes.data(), again.data(), bytes.size()));
}

class ScriptCommandQueueTest : public ScriptFieldTest
{
protected:
    MonoScriptCache* CacheFor(const char* script)
    {
        MonoBehaviour* behaviour = MakeScript(script);
        return behaviour->GetScriptCache();
    }
};

TEST_F(ScriptCommandQueueTest, CallbackExampleHasSevenCommandsAndItsRemapQueueTwo)
{
    MonoScriptCache* cache = CacheFor("CallbackExample");
    ASSERT_NE(nullptr, cache);
    bool reported = false;
    const SerializationCommandArray* read = FindCommandsInCache(cache, { kScriptTransferStreamedRead, 0 }, reported);
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(7u, read->size());
    EXPECT_TRUE((*read)[0].arguments.isBeforeCallback);
    EXPECT_STREQ("number", (*read)[1].arguments.info.fieldName);
    EXPECT_STREQ("holder", (*read)[2].arguments.info.fieldName);
    EXPECT_EQ(1, (*read)[2].arguments.nestedCount);
    EXPECT_STREQ("value", (*read)[3].arguments.info.fieldName);
    EXPECT_STREQ("list", (*read)[4].arguments.info.fieldName);
    EXPECT_EQ(1, (*read)[4].arguments.nestedCount);
    EXPECT_STREQ("StringHolder", (*read)[4].arguments.elementClassName);
    EXPECT_STREQ("text", (*read)[5].arguments.info.fieldName);
    EXPECT_TRUE((*read)[6].arguments.isAfterCallback);

    const SerializationCommandArray* remap = FindCommandsInCache(cache, { kScriptTransferRemap, 1 }, reported);
    ASSERT_NE(nullptr, remap);
    ASSERT_EQ(2u, remap->size());
    EXPECT_TRUE((*remap)[0].arguments.isBeforeCallback);
    EXPECT_TRUE((*remap)[1].arguments.isAfterCallback);
    EXPECT_EQ(nullptr, FindCommandsInCache(cache, { kScriptTransferStreamedReadSwapped, 0 }, reported));
}

TEST_F(ScriptCommandQueueTest, CallbacksRunOncePerWriteAndReadAndNeverForTypeTrees)
{
    MonoClass* klass = FieldScript("CallbackExample");
    MonoClassField* before = mono_class_get_field_from_name(klass, "before");
    MonoClassField* after = mono_class_get_field_from_name(klass, "after");
    MonoVTable* table = mono_class_vtable(mono_domain_get(), klass);
    auto counts = [&]()
    {
        int b = 0, a = 0;
        mono_field_static_get_value(table, before, &b);
        mono_field_static_get_value(table, after, &a);
        return std::make_pair(b, a);
    };
    MonoBehaviour* behaviour = MakeScript("CallbackExample");
    const auto start = counts();
    TypeTree tree;
    Tree(*behaviour, tree);
    EXPECT_EQ(start, counts()) << "type tree";
    const dynamic_array<uint8_t> bytes = Write(*behaviour);
    EXPECT_EQ(std::make_pair(start.first + 1, start.second), counts()) << "write";
    ASSERT_TRUE(Read(*behaviour, bytes));
    EXPECT_EQ(std::make_pair(start.first + 1, start.second + 1), counts()) << "streamed read";
    SafeRead(*behaviour, tree, bytes);
    EXPECT_EQ(std::make_pair(start.first + 1, start.second + 2), counts()) << "safe read";
}

TEST_F(ScriptCommandQueueTest, TwoThreadsAskingAtOnceGetTheSameRecord)
{
    MonoClass* klass = FieldScript("AllKinds");
    for (int round = 0; round < 4; ++round)
    {
        MonoScriptCache* cache = CreateMonoScriptCache("FieldScripts.AllKinds.race", klass, 0, nullptr);
        const SerializationCommandArray* found[2] = { nullptr, nullptr };
        auto ask = [&](int slot)
        {
            const int handle = AttachScriptingThread(mono_get_root_domain());
            bool reported = false;
            found[slot] = FindCommandsInCache(cache, { kScriptTransferStreamedWrite, 0 }, reported);
            DetachScriptingThread(handle);
        };
        ConsoleCapture console;
        std::thread first(ask, 0);
        std::thread second(ask, 1);
        first.join();
        second.join();
        EXPECT_NE(nullptr, found[0]);
        EXPECT_EQ(found[0], found[1]);
        cache->Release();
    }
}
} // namespace
