#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SafeBinaryRead.h"

#include <gtest/gtest.h>

MonoClass* FieldScript(const char* name)
{
    return TestScriptClassIn("FieldScripts", name);
}

std::string GetStringField(MonoObject* object, const char* name)
{
    MonoString* string = GetFieldValue<MonoString*>(object, name);
    return string != nullptr ? MonoStringToCpp(string) : std::string("<null>");
}

void SetStringField(MonoObject* object, const char* name, const char* text)
{
    SetFieldValue<MonoString*>(object, name, text != nullptr ? MonoStringNew(text) : nullptr);
}

MonoObject* NewManaged(MonoClass* klass)
{
    MonoObject* object = scripting_object_new(klass);
    MonoObject* exception = nullptr;
    scripting_object_invoke_default_constructor(object, &exception);
    return object;
}

MonoBehaviour* ScriptFieldTest::MakeScript(const char* className)
{
    MonoClass* klass = FieldScript(className);
    EXPECT_NE(nullptr, klass) << className;
    Velto::GameObject* gameObject = MakeGameObject(className);
    return AddScript(*gameObject, klass, true, false);
}

dynamic_array<uint8_t> ScriptFieldTest::Write(MonoBehaviour& behaviour)
{
    dynamic_array<uint8_t> bytes;
    EXPECT_TRUE(WriteObjectToVector(behaviour, &bytes));
    return bytes;
}

int ScriptFieldTest::EngineDataSize(MonoBehaviour& behaviour)
{
    // The behaviour's 16 bytes, the script reference's 12 and the length of the name, which is
    // empty while the behaviour sits on a game object (the game object holds the name).
    return 16 + 12 + 4;
}

dynamic_array<uint8_t> ScriptFieldTest::ScriptBytes(MonoBehaviour& behaviour)
{
    const dynamic_array<uint8_t> all = Write(behaviour);
    dynamic_array<uint8_t> script;
    const size_t start = static_cast<size_t>(EngineDataSize(behaviour));
    for (size_t i = start; i < all.size(); ++i)
        script.push_back(all[i]);
    return script;
}

bool ScriptFieldTest::Read(MonoBehaviour& behaviour, const dynamic_array<uint8_t>& bytes)
{
    return ReadObjectFromVector(&behaviour, bytes);
}

void ScriptFieldTest::SafeRead(MonoBehaviour& behaviour, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, static_cast<long long>(bytes.size()), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    behaviour.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

void ScriptFieldTest::Tree(MonoBehaviour& behaviour, TypeTree& tree)
{
    GenerateTypeTree(behaviour, &tree);
}

TypeTreeIterator FindChild(const TypeTreeIterator& node, const char* name)
{
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        if (strcmp(child.Name().c_str(), name) == 0)
            return child;
    }
    return TypeTreeIterator();
}

std::string ChildNames(const TypeTreeIterator& node)
{
    std::string names;
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        if (!names.empty())
            names += ",";
        names += child.Name().c_str();
    }
    return names;
}
