#include "Modules/JSONSerialize/RegisterModule_JSONSerialize.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Mono/MirroredNativeClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Mono/SerializationCommandCache.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
MonoClass* JsonScript(const char* name)
{
    MonoClass* klass = TestScriptClassIn("JsonScripts", name);
    EXPECT_NE(nullptr, klass) << name;
    return klass;
}

// The scripts' own calls (JsonScripts.JsonCalls), so every call goes through the bound internal
// call and its exceptions as a script sees them.
class JSONUtilityTest : public ScriptComponentTest
{
protected:
    static MonoObject* Invoke(const char* method, void** arguments, int count)
    {
        MonoMethod* call = mono_class_get_method_from_name(JsonScript("JsonCalls"), method, count);
        EXPECT_NE(nullptr, call) << method;
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(call, nullptr, arguments, &exception);
        EXPECT_EQ(nullptr, exception) << method;
        return result;
    }

    // The text, or "<null>" with the exception in Error().
    static std::string ToJson(MonoObject* object, bool pretty = false)
    {
        MonoBoolean prettyPrint = pretty ? 1 : 0;
        void* arguments[] = { object, &prettyPrint };
        MonoObject* result = Invoke("ToJson", arguments, 2);
        return result != nullptr ? MonoStringToCpp(reinterpret_cast<MonoString*>(result)) : std::string("<null>");
    }

    static MonoObject* FromJson(const char* json, MonoClass* klass)
    {
        MonoString* text = json != nullptr ? mono_string_new(mono_domain_get(), json) : nullptr;
        MonoObject* type = klass != nullptr
            ? reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)))
            : nullptr;
        void* arguments[] = { text, type };
        return Invoke("FromJson", arguments, 2);
    }

    static MonoObject* FromJson(const std::string& json, MonoClass* klass) { return FromJson(json.c_str(), klass); }

    static void FromJsonOverwrite(const std::string& json, MonoObject* target)
    {
        MonoString* text = mono_string_new_len(mono_domain_get(), json.data(), static_cast<unsigned>(json.size()));
        void* arguments[] = { text, target };
        Invoke("FromJsonOverwrite", arguments, 2);
    }

    static std::string Error()
    {
        MonoClass* calls = JsonScript("JsonCalls");
        MonoClassField* field = mono_class_get_field_from_name(calls, "Error");
        MonoString* value = nullptr;
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), calls), field, &value);
        return value != nullptr ? MonoStringToCpp(value) : std::string();
    }

    static MonoObject* New(const char* className) { return NewManaged(JsonScript(className)); }
};

TEST_F(JSONUtilityTest, ToJsonWritesCompactOrIndentedTextOfTheSerializableFields)
{
    MonoObject* object = New("OneInt");
    EXPECT_EQ("{\"a\":1}", ToJson(object));
    EXPECT_EQ("{\n    \"a\": 1\n}", ToJson(object, true));
    EXPECT_EQ("{\"shown\":1,\"marked\":2}", ToJson(New("FieldOrder")));
    EXPECT_EQ("", ToJson(nullptr));
    EXPECT_EQ("", Error());
}

TEST_F(JSONUtilityTest, FloatsWidenToDoubleAndNonFiniteOnesAreNeitherWrittenNorRead)
{
    // JSON has no NaN: the field is written as null, which reads back as 0.
    const std::string text = ToJson(New("Floats"));
    EXPECT_EQ("{\"single\":0.10000000149011612,\"precise\":0.1,\"notANumber\":null}", text);
    MonoObject* read = FromJson(text, JsonScript("Floats"));
    ASSERT_NE(nullptr, read) << Error();
    EXPECT_EQ(0.0f, GetFieldValue<float>(read, "notANumber"));
    read = FromJson("{\"single\":2.5}", JsonScript("Floats"));
    ASSERT_NE(nullptr, read) << Error();
    EXPECT_EQ(2.5f, GetFieldValue<float>(read, "single"));
    // Members the text does not hold keep the constructor's values.
    EXPECT_EQ(0.1, GetFieldValue<double>(read, "precise"));

    // Text with NaN or an infinity is no JSON: refused, and no field of the target changes.
    for (const char* json :
        { "{\"single\":Infinity}", "{\"single\":-Infinity}", "{\"precise\":NaN}", "{\"precise\":-NaN}" })
    {
        SCOPED_TRACE(json);
        EXPECT_EQ(nullptr, FromJson(json, JsonScript("Floats")));
        EXPECT_EQ("ArgumentException: JSON parse error: Invalid value.", Error());
        FromJsonOverwrite(json, read);
        EXPECT_EQ("ArgumentException: JSON parse error: Invalid value.", Error());
        EXPECT_EQ(2.5f, GetFieldValue<float>(read, "single"));
        EXPECT_EQ(0.1, GetFieldValue<double>(read, "precise"));
    }
}

TEST_F(JSONUtilityTest, BoolArraysAreNumbersAndSingleBoolsAreBooleans)
{
    MonoObject* object = New("Bools");
    EXPECT_EQ("{\"flags\":[1,0],\"single\":true}", ToJson(object));
    FromJsonOverwrite("{\"flags\":[0,1],\"single\":false}", object);
    MonoArray* flags = GetFieldValue<MonoArray*>(object, "flags");
    ASSERT_EQ(2u, mono_array_length(flags));
    EXPECT_EQ(0, mono_array_get(flags, uint8_t, 0));
    EXPECT_EQ(1, mono_array_get(flags, uint8_t, 1));
    EXPECT_EQ(0, GetFieldValue<uint8_t>(object, "single"));
}

TEST_F(JSONUtilityTest, NullStringsAndNestedObjectsWriteDefaultsAndReadAsEmptyOrNew)
{
    MonoObject* object = New("Texts");
    EXPECT_EQ("{\"text\":\"\",\"inner\":{\"value\":5,\"name\":\"inner\"}}", ToJson(object));
    // The nested field now holds the instance whose defaults were written.
    EXPECT_NE(nullptr, GetFieldValue<MonoObject*>(object, "inner"));
    SetStringField(object, "text", "before");
    FromJsonOverwrite("{\"text\":null}", object);
    EXPECT_EQ("", GetStringField(object, "text"));
    FromJsonOverwrite("{\"text\":7}", object);
    EXPECT_EQ("7", GetStringField(object, "text"));
}

TEST_F(JSONUtilityTest, AnArrayOfAnotherLengthIsReplacedAndOneOfTheSameLengthFilledInPlace)
{
    MonoObject* object = New("Numbers");
    MonoArray* original = GetFieldValue<MonoArray*>(object, "numbers");
    FromJsonOverwrite("{\"numbers\":[1,2,3,4,5]}", object);
    EXPECT_EQ(original, GetFieldValue<MonoArray*>(object, "numbers"));
    EXPECT_EQ(5, mono_array_get(original, int, 4));
    FromJsonOverwrite("{\"numbers\":[7,8,9]}", object);
    MonoArray* replaced = GetFieldValue<MonoArray*>(object, "numbers");
    EXPECT_NE(original, replaced);
    ASSERT_EQ(3u, mono_array_length(replaced));
    EXPECT_EQ(9, mono_array_get(replaced, int, 2));
    ConsoleCapture console;
    FromJsonOverwrite("{\"numbers\":\"no\"}", object);
    EXPECT_TRUE(console.Contains("Unexpected node type."));
    EXPECT_EQ(0u, mono_array_length(GetFieldValue<MonoArray*>(object, "numbers")));
}

TEST_F(JSONUtilityTest, AnEnumOnShortIsRefusedWithItsErrorAndWritesNoMember)
{
    ConsoleCapture console;
    EXPECT_EQ("{\"after\":3}", ToJson(New("WithShortEnum")));
    EXPECT_TRUE(console.Contains("Unsupported enum type 'ShortKind' used for field 'kind' in class 'WithShortEnum'"))
        << console.Get();
}

TEST_F(JSONUtilityTest, ANullElementOfAListOfObjectsReadsIntoANewInstance)
{
    MonoObject* object = New("InnerList");
    FromJsonOverwrite("{\"items\":[{\"value\":1},{\"value\":2}]}", object);
    MonoObject* list = GetFieldValue<MonoObject*>(object, "items");
    ASSERT_NE(nullptr, list);
    // Null out the second element, then read the same two entries again.
    MonoArray* items = GetFieldValue<MonoArray*>(list, "_items");
    mono_array_setref(items, 1, nullptr);
    FromJsonOverwrite("{\"items\":[{\"value\":3},{\"name\":\"second\"}]}", object);
    items = GetFieldValue<MonoArray*>(GetFieldValue<MonoObject*>(object, "items"), "_items");
    MonoObject* second = mono_array_get(items, MonoObject*, 1);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(5, GetFieldValue<int>(second, "value"));
    EXPECT_EQ("second", GetStringField(second, "name"));
    EXPECT_EQ(3, GetFieldValue<int>(mono_array_get(items, MonoObject*, 0), "value"));
}

TEST_F(JSONUtilityTest, Color32MembersAreIntegersAndAnArrayRoundTrips)
{
    MonoObject* object = New("Colours");
    const std::string text = ToJson(object);
    EXPECT_EQ("{\"one\":{\"r\":1,\"g\":2,\"b\":3,\"a\":4},\"many\":[{\"r\":10,\"g\":20,\"b\":30,\"a\":40},"
              "{\"r\":250,\"g\":251,\"b\":252,\"a\":253}]}",
        text);
    MonoObject* fresh = New("Colours");
    SetFieldValue<MonoObject*>(fresh, "many", nullptr);
    FromJsonOverwrite(text, fresh);
    EXPECT_EQ(text, ToJson(fresh));
}

TEST_F(JSONUtilityTest, EngineValueTypesAndReferencesWriteTheirShapes)
{
    const std::string text = ToJson(New("Values"));
    EXPECT_NE(std::string::npos, text.find("\"position\":{\"x\":1.0,\"y\":2.0,\"z\":3.0}")) << text;
    EXPECT_NE(std::string::npos,
        text.find("\"matrix\":{\"e00\":1.0,\"e01\":0.0,\"e02\":0.0,\"e03\":0.0,\"e10\":0.0,"
                  "\"e11\":1.0"))
        << text;
    EXPECT_NE(std::string::npos,
        text.find("\"rect\":{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0}"))
        << text;
    EXPECT_NE(std::string::npos, text.find("\"mask\":{\"serializedVersion\":\"2\",\"m_Bits\":0}")) << text;
    EXPECT_NE(std::string::npos, text.find("\"reference\":{\"m_FileID\":0,\"m_PathID\":0}")) << text;
    EXPECT_NE(std::string::npos, text.find("\"offset\":{\"m_Left\":0,\"m_Right\":0,\"m_Top\":0,\"m_Bottom\":0}"))
        << text;
}

TEST_F(JSONUtilityTest, AGradientWithOneColourKeyEndsWithTwoAndOldMasksGetTheirHighBits)
{
    MonoObject* read = FromJson("{\"gradient\":{\"key0\":{\"r\":10,\"g\":20,\"b\":30,\"a\":255},\"m_NumColorKeys\":1},"
                                "\"mask\":{\"m_Bits\":32}}",
        JsonScript("Values"));
    ASSERT_NE(nullptr, read) << Error();
    MonoObject* gradient = GetFieldValue<MonoObject*>(read, "gradient");
    ASSERT_NE(nullptr, gradient);
    const GradientNEW* native = static_cast<const GradientNEW*>(GetMirroredNativePointer(gradient));
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(2, native->m_NumColorKeys);
    EXPECT_EQ(0, native->m_ColorTimes[0]);
    EXPECT_EQ(65535, native->m_ColorTimes[1]);
    EXPECT_EQ(20, native->m_Keys[1].g);
    EXPECT_EQ(static_cast<int>(0xFFFF0020u), GetFieldValue<int>(read, "mask"));
}

TEST_F(JSONUtilityTest, AReferenceFindsObjectsOfItsFieldsClassOnly)
{
    Velto::GameObject* gameObject = MakeGameObject("target");
    Velto::Transform* transform = AddTransform(*gameObject);
    MonoObject* object = New("Reference");
    FromJsonOverwrite("{\"target\":{\"m_FileID\":" + std::to_string(transform->GetInstanceID()) + "}}", object);
    EXPECT_EQ(Scripting::ScriptingWrapperFor(transform), GetFieldValue<MonoObject*>(object, "target"));
    EXPECT_EQ(
        "{\"target\":{\"m_FileID\":" + std::to_string(transform->GetInstanceID()) + ",\"m_PathID\":0},\"after\":1}",
        ToJson(object));
    // A game object is no transform: the field is cleared rather than given the wrong class.
    FromJsonOverwrite("{\"target\":{\"m_FileID\":" + std::to_string(gameObject->GetInstanceID()) + "}}", object);
    EXPECT_EQ(nullptr, GetFieldValue<MonoObject*>(object, "target"));
    FromJsonOverwrite("{\"target\":{\"m_FileID\":" + std::to_string(transform->GetInstanceID()) + "}}", object);
    FromJsonOverwrite("{\"target\":{}}", object);
    EXPECT_EQ(nullptr, GetFieldValue<MonoObject*>(object, "target"));
}

TEST_F(JSONUtilityTest, BadTextAndRefusedTypesRaiseTheirMessages)
{
    struct Case
    {
        const char* json;
        const char* className;
        const char* error;
    };
    const Case cases[] = {
        { "[1,2]", "OneInt", "ArgumentException: JSON must represent an object type." },
        { "42", "OneInt", "ArgumentException: JSON must represent an object type." },
        { "   ", "OneInt", "ArgumentException: JSON parse error: The document is empty." },
        { "{} {}", "OneInt",
            "ArgumentException: JSON parse error: The document root must not be followed by other values." },
        { "{\"a\":", "OneInt", "ArgumentException: JSON parse error: Invalid value." },
        { "{}", "JsonAsset", "ArgumentException: Cannot deserialize JSON to new instances of type 'JsonAsset.'" },
        { "{}", "JsonBehaviour",
            "ArgumentException: Cannot deserialize JSON to new instances of type 'JsonBehaviour.'" },
        { "{}", "AbstractHolder",
            "ArgumentException: Cannot deserialize JSON to new instances of type 'AbstractHolder.'" },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(nullptr, FromJson(row.json, JsonScript(row.className)));
        EXPECT_EQ(row.error, Error());
    }
    EXPECT_EQ(nullptr, FromJson(static_cast<const char*>(nullptr), JsonScript("OneInt")));
    EXPECT_EQ("", Error());
    EXPECT_EQ(nullptr, FromJson("", JsonScript("OneInt")));
    EXPECT_EQ("", Error());
    EXPECT_EQ(nullptr, FromJson("{}", nullptr));
    EXPECT_EQ(0u, Error().find("ArgumentNullException: ")) << Error();
    EXPECT_NE(std::string::npos, Error().find("type")) << Error();
}

TEST_F(JSONUtilityTest, EngineObjectsAreRefusedAndBehavioursChangeOnlyTheFieldsPresent)
{
    Velto::GameObject* gameObject = MakeGameObject("engine");
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(AddTransform(*gameObject));
    EXPECT_EQ("<null>", ToJson(wrapper));
    EXPECT_EQ("ArgumentException: JsonUtility.ToJson does not support engine types.", Error());
    FromJsonOverwrite("{}", wrapper);
    EXPECT_EQ("ArgumentException: Engine types cannot be overwritten from JSON outside of the Editor.", Error());
    FromJsonOverwrite("{}", nullptr);
    EXPECT_EQ(0u, Error().find("ArgumentNullException: ")) << Error();
    EXPECT_NE(std::string::npos, Error().find("objectToOverwrite")) << Error();

    MonoBehaviour* behaviour = AddScript(*MakeGameObject("script"), JsonScript("JsonBehaviour"));
    MonoObject* instance = behaviour->GetInstance();
    EXPECT_EQ("{\"a\":1,\"b\":2}", ToJson(instance));
    FromJsonOverwrite("{\"b\":7}", instance);
    EXPECT_EQ("", Error());
    EXPECT_EQ(1, GetFieldValue<int>(instance, "a"));
    EXPECT_EQ(7, GetFieldValue<int>(instance, "b"));
}

TEST_F(JSONUtilityTest, FromJsonMakesANewObjectWithItsConstructorsValues)
{
    MonoObject* read = FromJson("{\"name\":\"read\"}", JsonScript("Inner"));
    ASSERT_NE(nullptr, read) << Error();
    EXPECT_EQ(5, GetFieldValue<int>(read, "value"));
    EXPECT_EQ("read", GetStringField(read, "name"));
    MonoMethod* generic = mono_class_get_method_from_name(JsonScript("JsonCalls"), "GenericRead", 1);
    void* arguments[] = { mono_string_new(mono_domain_get(), "{\"value\":9}") };
    MonoObject* exception = nullptr;
    MonoObject* typed = mono_runtime_invoke(generic, nullptr, arguments, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(9, GetFieldValue<int>(typed, "value"));
}

// Elements of an array of objects are made one by one with their class's constructor (the static
// one first); a constructor that throws is logged and its element kept with what it had set.
TEST_F(JSONUtilityTest, ArrayElementsAreMadeWithTheirConstructorsAndAThrowIsLoggedAndKept)
{
    MonoClass* risky = JsonScript("ThrowsSecond");
    int zero = 0;
    mono_field_static_set_value(
        mono_class_vtable(mono_domain_get(), risky), mono_class_get_field_from_name(risky, "made"), &zero);
    ConsoleCapture console;
    MonoObject* read = FromJson("{\"counted\":[{},{},{\"order\":9}],\"risky\":[{},{},{}]}", JsonScript("MadeElements"));
    ASSERT_NE(nullptr, read) << Error();
    MonoArray* counted = GetFieldValue<MonoArray*>(read, "counted");
    ASSERT_EQ(3u, mono_array_length(counted));
    const int first = GetFieldValue<int>(mono_array_get(counted, MonoObject*, 0), "order");
    EXPECT_EQ(first + 1, GetFieldValue<int>(mono_array_get(counted, MonoObject*, 1), "order"));
    EXPECT_EQ(9, GetFieldValue<int>(mono_array_get(counted, MonoObject*, 2), "order"));
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(42, GetFieldValue<int>(mono_array_get(counted, MonoObject*, index), "fromStatic")) << index;
    EXPECT_EQ(1, console.Count("second element")) << console.Get();
    MonoArray* kept = GetFieldValue<MonoArray*>(read, "risky");
    ASSERT_EQ(3u, mono_array_length(kept));
    for (int index = 0; index < 3; ++index)
    {
        MonoObject* element = mono_array_get(kept, MonoObject*, index);
        ASSERT_NE(nullptr, element) << index;
        EXPECT_EQ(1, GetFieldValue<int>(element, "value")) << index;
    }
}

// The script's text reaches the reader whole beyond ASCII (after a run of plain characters longer
// than the narrowing's blocks) and ends at its first zero unit; a null array member empties the field.
TEST_F(JSONUtilityTest, TextBeyondASCIIReadsWholeUpToAZeroUnit)
{
    const std::string padding(70, ' ');
    const std::string json = "{" + padding + "\"text\":\"caf\xC3\xA9 \xF0\x9F\x98\x80 end\",\"numbers\":null}";
    MonoObject* read = FromJson(json, JsonScript("MadeElements"));
    ASSERT_NE(nullptr, read) << Error();
    EXPECT_EQ("caf\xC3\xA9 \xF0\x9F\x98\x80 end", GetStringField(read, "text"));
    EXPECT_EQ(0u, mono_array_length(GetFieldValue<MonoArray*>(read, "numbers")));

    const std::string cut("{\"text\":\"\xC3\xA9\"}\0{\"text\":", 22);
    MonoObject* target = New("MadeElements");
    FromJsonOverwrite(cut, target);
    EXPECT_EQ("", Error());
    EXPECT_EQ("\xC3\xA9", GetStringField(target, "text"));
}

TEST_F(JSONUtilityTest, DeeplyNestedTextIsAParseErrorNotAStackOverflow)
{
    const std::string deep(100000, '[');
    EXPECT_EQ(nullptr, FromJson(deep, JsonScript("OneInt")));
    EXPECT_EQ("ArgumentException: JSON parse error: Terminate parsing due to Handler error.", Error());
    const std::string deepObject = "{\"a\":" + std::string(100000, '[');
    FromJsonOverwrite(deepObject, New("OneInt"));
    EXPECT_EQ("ArgumentException: JSON parse error: Terminate parsing due to Handler error.", Error());
}

TEST_F(JSONUtilityTest, TheModuleGivesScriptCachesTheReadingThenTheWritingQueue)
{
    bool reported = false;
    InitializeJSONSerializeModule();
    CachedSerializationData* data = BuildSerializationCacheFor(JsonScript("OneInt"), reported);
    CleanupJSONSerializeModule();
    ASSERT_EQ(7, data->entryCount);
    EXPECT_EQ(9, data->entries[5].signature.kind);
    EXPECT_EQ(0, data->entries[5].signature.referencesOnly);
    EXPECT_EQ(8, data->entries[6].signature.kind);
    EXPECT_EQ(0, data->entries[6].signature.referencesOnly);
    EXPECT_EQ(1u, data->entries[5].commands.size());
    EXPECT_EQ(1u, data->entries[6].commands.size());
    DeleteCachedSerializationData(data);
    CachedSerializationData* without = BuildSerializationCacheFor(JsonScript("OneInt"), reported);
    EXPECT_EQ(5, without->entryCount);
    DeleteCachedSerializationData(without);
}

#ifdef VELTO_JSON_FUZZ_CORPUS_DIR
// The fuzz target's corpus through a script class holding every field kind: each input ends with
// values or an exception with one of the documented messages, never a crash.
TEST_F(JSONUtilityTest, TheFuzzCorpusReadsIntoEveryFieldKindWithoutHarm)
{
    std::vector<std::string> files;
    for (const char* folder : { VELTO_JSON_FUZZ_CORPUS_DIR, VELTO_JSON_FUZZ_REGRESSION_DIR })
    {
        if (DIR* directory = opendir(folder))
        {
            while (dirent* entry = readdir(directory))
            {
                if (entry->d_name[0] != '.')
                    files.push_back(std::string(folder) + "/" + entry->d_name);
            }
            closedir(directory);
        }
    }
    ASSERT_FALSE(files.empty());
    ConsoleCapture console;
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        MonoObject* target = New("EveryKind");
        FromJsonOverwrite(bytes.str(), target);
        const std::string error = Error();
        EXPECT_TRUE(error.empty() || error.find("ArgumentException: JSON parse error: ") == 0
            || error == "ArgumentException: JSON must represent an object type.")
            << error;
        // Whatever was read writes out again.
        EXPECT_NE("<null>", ToJson(target));
    }
}
#endif
} // namespace
