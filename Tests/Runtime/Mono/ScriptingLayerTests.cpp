#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStackTrace.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

TEST(ScriptingLayer, InvalidUtf8GivesAnEmptyManagedString)
{
    ASSERT_TRUE(MonoStarted());
    const char kInvalid[] = { static_cast<char>(0xC3), static_cast<char>(0x28), static_cast<char>(0xFF), 0 };
    MonoString* fromText = scripting_string_new(kInvalid);
    MonoString* fromBytes = scripting_string_new(kInvalid, 3);
    ASSERT_NE(nullptr, fromText);
    ASSERT_NE(nullptr, fromBytes);
    EXPECT_EQ(0, mono_string_length(fromText));
    EXPECT_EQ(0, mono_string_length(fromBytes));
    EXPECT_EQ("h\xC3\xA9", MonoStringToCpp(scripting_string_new("h\xC3\xA9")));
}

// Short ASCII text is copied unit by unit; longer or non-ASCII text goes through the runtime.
TEST(ScriptingLayer, StringConversionGivesTheSameTextOnBothRoads)
{
    ASSERT_TRUE(MonoStarted());
    const std::string kCases[] = { std::string(256, 'a'), std::string(257, 'b'), "caf\xC3\xA9", "" };
    for (const std::string& text : kCases)
        EXPECT_EQ(text, MonoStringToCpp(MonoStringNew(text))) << text.size();
    EXPECT_EQ("", MonoStringToCpp(nullptr));
}

// Plain ASCII text of a given length is widened by the engine, the rest converted by the runtime:
// either way the string must be the runtime's own.
TEST(ScriptingLayer, StringsOfAGivenLengthEqualTheRuntimesConversion)
{
    ASSERT_TRUE(MonoStarted());
    const std::string kCases[] = { "first text", "", std::string(5000, 'x'), "caf\xC3\xA9 au lait",
        std::string("nul\0inside", 10), "\x7F\x01 edges" };
    for (const std::string& text : kCases)
    {
        MonoString* engine = scripting_string_new(text.data(), text.size());
        MonoString* runtime = mono_string_new_len(mono_domain_get(), text.data(), static_cast<unsigned>(text.size()));
        ASSERT_NE(nullptr, engine) << text.size();
        ASSERT_NE(nullptr, runtime) << text.size();
        EXPECT_EQ(mono_string_length(runtime), mono_string_length(engine)) << text.size();
        EXPECT_TRUE(mono_string_equal(runtime, engine)) << text.size();
    }
}

TEST(ScriptingLayer, FileAndLineComeFromTheFirstFrameReference)
{
    struct Case
    {
        const char* trace;
        const char* file;
        int line;
    };
    const Case cases[] = {
        { "Foo.Bar () (at Assets/Scripts/Foo.cs:42)\nOther () (at Assets/Other.cs:7)\n", "Assets/Scripts/Foo.cs", 42 },
        { "Foo.Bar () (at Assets\\Scripts\\Foo.cs:42)\n", "Assets/Scripts/Foo.cs", 42 },
        { "Foo.Bar ()\n", "", -1 },
        { "Foo.Bar () (at nowhere)\n", "", -1 },
    };
    for (const Case& c : cases)
    {
        std::string file = "unset";
        int line = 0;
        ExtractLineAndPath(c.trace, file, line);
        EXPECT_EQ(c.file, file) << c.trace;
        EXPECT_EQ(c.line, line) << c.trace;
    }
}

TEST(ScriptingLayer, WrapperFieldsOfNullAndBoxedValues)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(nullptr));
    int32_t seven = 7;
    uint8_t yes = 1;
    MonoObject* boxedInt = mono_value_box(mono_domain_get(), mono_get_int32_class(), &seven);
    MonoObject* boxedBool = mono_value_box(mono_domain_get(), mono_get_boolean_class(), &yes);
    EXPECT_EQ(7, MonoObjectToInt(boxedInt));
    EXPECT_EQ(-1, MonoObjectToInt(boxedBool));
    EXPECT_TRUE(MonoObjectToBool(boxedBool));
    EXPECT_FALSE(MonoObjectToBool(boxedInt));
}

// The header size the bindings take from the object layout is the one the running runtime puts
// before a boxed value's field.
TEST(ScriptingLayer, TheObjectHeaderIsTheRuntimesOwn)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* intClass = mono_get_int32_class();
    EXPECT_EQ(
        mono_class_instance_size(intClass) - mono_class_value_size(intClass, nullptr), ScriptingObjectHeaderSize());
    int32_t seven = 7;
    MonoObject* boxed = mono_value_box(mono_domain_get(), intClass, &seven);
    EXPECT_EQ(
        static_cast<void*>(reinterpret_cast<char*>(boxed) + ScriptingObjectHeaderSize()), mono_object_unbox(boxed));
}

// The UTF-16 holder of the core reaches managed strings through the bridge.
TEST(ScriptingLayer, Utf16StringsBorrowAndMakeManagedStrings)
{
    ASSERT_TRUE(MonoStarted());
    MonoString* managed = scripting_string_new("h\xC3\xA9llo");
    UTF16String borrowed(reinterpret_cast<ScriptingStringPtr>(managed));
    EXPECT_FALSE(borrowed.OwnsBuffer());
    ASSERT_EQ(5, borrowed.GetLength());
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(mono_string_chars(managed)), borrowed.GetText());

    MonoString* copy = reinterpret_cast<MonoString*>(borrowed.GetScriptingString());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(managed, copy);
    EXPECT_EQ("h\xC3\xA9llo", MonoStringToCpp(copy));

    UTF16String owned("owned text");
    EXPECT_EQ("owned text", MonoStringToCpp(reinterpret_cast<MonoString*>(owned.GetScriptingString())));
    EXPECT_EQ(nullptr, UTF16String().GetScriptingString());
    UTF16String fromNull(static_cast<ScriptingStringPtr>(nullptr));
    EXPECT_EQ(0, fromNull.GetLength());
}

TEST(ScriptingLayer, ACompiledMethodsAddressNamesItsMethodAssemblyAndLine)
{
    ASSERT_TRUE(MonoStarted());
    Object* previousManager = GetManagerPtrFromContext(kMonoManager);
    SetManagerPtrInContext(kMonoManager, &TestMonoManager());
    MonoMethod* method = mono_class_get_method_from_name(TestScriptClass("RunOnLoad"), "Second", 0);
    ASSERT_NE(method, nullptr);
    const void* code = mono_compile_method(method);
    ASSERT_NE(code, nullptr);

    // The prologue has no source line; an address inside the body has.
    ManagedStackFrame frame;
    ASSERT_TRUE(TryGetManagedStackFrameDetails(code, frame));
    for (int offset = 1; offset < 256 && frame.lineNumber == 0; ++offset)
        ASSERT_TRUE(TryGetManagedStackFrameDetails(static_cast<const char*>(code) + offset, frame));
    EXPECT_EQ(frame.methodName, "Second");
    EXPECT_NE(frame.fullMethodName.find("TestScripts.RunOnLoad:Second ()"), std::string::npos) << frame.fullMethodName;
    EXPECT_EQ(frame.assemblyName, "Assembly-CSharp");
    EXPECT_NE(frame.sourceFile.find("RunOnLoad.cs"), std::string::npos) << frame.sourceFile;
    EXPECT_EQ(frame.lineNumber, 19);

    ManagedStackFrame untouched;
    untouched.lineNumber = 7;
    EXPECT_FALSE(
        TryGetManagedStackFrameDetails(reinterpret_cast<const void*>(&TryGetManagedStackFrameDetails), untouched))
        << "native code is no managed frame";
    EXPECT_EQ(untouched.lineNumber, 7);
    SetManagerPtrInContext(kMonoManager, previousManager);
}
