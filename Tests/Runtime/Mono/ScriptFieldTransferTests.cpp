#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MirroredNativeClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
class ScriptFieldTransferTest : public ScriptFieldTest
{
};

AnimationCurve* CurveOf(MonoObject* curve)
{
    return static_cast<AnimationCurve*>(GetMirroredNativePointer(curve));
}

int ReadInt(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    int value;
    memcpy(&value, &bytes[offset], sizeof(value));
    return value;
}

void WriteInt(dynamic_array<uint8_t>& bytes, size_t offset, int value)
{
    memcpy(&bytes[offset], &value, sizeof(value));
}

MonoObject* MakeNested(int number, const char* label)
{
    MonoObject* nested = NewManaged(FieldScript("Nested"));
    SetFieldValue<int>(nested, "number", number);
    SetStringField(nested, "label", label);
    return nested;
}

TEST_F(ScriptFieldTransferTest, EveryKindRoundTripsFieldByFieldAndWritesTheSameBytesAgain)
{
    MonoBehaviour* source = MakeScript("EveryKind");
    Velto::GameObject* target = MakeGameObject("target");
    MonoObject* instance = source->GetInstance();
    SetFieldValue<int>(instance, "integer", -123456);
    SetFieldValue<uint8_t>(instance, "flag", 1);
    SetFieldValue<uint16_t>(instance, "letter", 0x263A);
    SetStringField(instance, "text", "h\xC3\xA9llo");
    SetFieldValue<Vector3f>(instance, "position", Vector3f(1.5f, -2.0f, 3.25f));
    SetFieldValue<uint8_t>(instance, "kind", 2);
    SetFieldValue<MonoObject*>(instance, "nested", MakeNested(7, "seven"));
    MonoObject* list = NewManaged(mono_class_from_mono_type(
        mono_field_get_type(mono_class_get_field_from_name(FieldScript("EveryKind"), "items"))));
    MonoMethod* add = mono_class_get_method_from_name(mono_object_get_class(list), "Add", 1);
    for (int i = 0; i < 2; ++i)
    {
        void* arguments[] = { MakeNested(10 + i, i == 0 ? "ten" : "eleven") };
        mono_runtime_invoke(add, list, arguments, nullptr);
    }
    SetFieldValue<MonoObject*>(instance, "items", list);
    SetFieldValue<MonoObject*>(instance, "reference", Scripting::ScriptingWrapperFor(target));
    MonoObject* curve = NewManaged(GetCoreScriptingClasses().animationCurve);
    CurveOf(curve)->AddKey(Keyframe(0.0f, 1.0f));
    CurveOf(curve)->AddKey(Keyframe(2.0f, 5.0f));
    SetFieldValue<MonoObject*>(instance, "curve", curve);

    const dynamic_array<uint8_t> bytes = Write(*source);
    MonoBehaviour* copy = MakeScript("EveryKind");
    ASSERT_TRUE(Read(*copy, bytes));
    MonoObject* read = copy->GetInstance();
    EXPECT_EQ(-123456, GetFieldValue<int>(read, "integer"));
    EXPECT_EQ(1, GetFieldValue<uint8_t>(read, "flag"));
    EXPECT_EQ(0x263A, GetFieldValue<uint16_t>(read, "letter"));
    EXPECT_EQ("h\xC3\xA9llo", GetStringField(read, "text"));
    EXPECT_EQ(Vector3f(1.5f, -2.0f, 3.25f), GetFieldValue<Vector3f>(read, "position"));
    EXPECT_EQ(2, GetFieldValue<uint8_t>(read, "kind"));
    MonoObject* nested = GetFieldValue<MonoObject*>(read, "nested");
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ(7, GetFieldValue<int>(nested, "number"));
    EXPECT_EQ("seven", GetStringField(nested, "label"));
    MonoObject* items = GetFieldValue<MonoObject*>(read, "items");
    ASSERT_NE(nullptr, items);
    EXPECT_EQ(2, GetFieldValue<int>(items, "_size"));
    MonoArray* elements = GetFieldValue<MonoArray*>(items, "_items");
    EXPECT_EQ("eleven", GetStringField(mono_array_get(elements, MonoObject*, 1), "label"));
    EXPECT_EQ(target->GetInstanceID(),
        Scripting::GetInstanceIDFromScriptingWrapper(GetFieldValue<MonoObject*>(read, "reference")));
    MonoObject* readCurve = GetFieldValue<MonoObject*>(read, "curve");
    ASSERT_NE(nullptr, readCurve);
    EXPECT_TRUE(*CurveOf(curve) == *CurveOf(readCurve));

    const dynamic_array<uint8_t> again = Write(*copy);
    ASSERT_EQ(bytes.size(), again.size());
    EXPECT_EQ(0, memcmp(bytes.data(), again.data(), bytes.size()));
}

// The stream form of small values: sizes after the engine data.
TEST_F(ScriptFieldTransferTest, SmallValuesArePaddedToFourBytes)
{
    struct Case
    {
        const char* what;
        const char* script;
        size_t bytes;
    };
    const Case cases[] = {
        { "a bool takes one byte and three of padding", "OneBool", 4 },
        { "two bools take eight", "TwoBools", 8 },
        { "a char is an unsigned 16-bit value padded to four", "OneChar", 4 },
        { "a byte enum is one byte and padding", "KindEnum", 4 },
        { "a script without fields ends after its name", "NoFields", 0 },
    };
    for (const Case& c : cases)
    {
        MonoBehaviour* behaviour = MakeScript(c.script);
        EXPECT_EQ(c.bytes, ScriptBytes(*behaviour).size()) << c.what;
    }
}

TEST_F(ScriptFieldTransferTest, ByteArrayOfFiveTakesCountBytesAndPadding)
{
    MonoBehaviour* behaviour = MakeScript("ByteArray");
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), 5);
    for (int i = 0; i < 5; ++i)
        mono_array_set(array, uint8_t, i, static_cast<uint8_t>(0xA0 + i));
    SetFieldValue<MonoArray*>(behaviour->GetInstance(), "bytes", array);
    const dynamic_array<uint8_t> bytes = ScriptBytes(*behaviour);
    ASSERT_EQ(4u + 5u + 3u, bytes.size());
    EXPECT_EQ(5, ReadInt(bytes, 0));
    EXPECT_EQ(0xA4, bytes[8]);
    EXPECT_EQ(0, bytes[9]);
}

TEST_F(ScriptFieldTransferTest, FieldAfterOddShortArrayStartsAligned)
{
    MonoBehaviour* source = MakeScript("ShortsThenInt");
    MonoArray* shorts = mono_array_new(mono_domain_get(), mono_get_int16_class(), 3);
    for (int i = 0; i < 3; ++i)
        mono_array_set(shorts, int16_t, i, static_cast<int16_t>(-1 - i));
    SetFieldValue<MonoArray*>(source->GetInstance(), "shorts", shorts);
    SetFieldValue<int>(source->GetInstance(), "after", 0x12345678);
    const dynamic_array<uint8_t> script = ScriptBytes(*source);
    ASSERT_EQ(4u + 6u + 2u + 4u, script.size());
    EXPECT_EQ(0x12345678, ReadInt(script, 12));

    MonoBehaviour* copy = MakeScript("ShortsThenInt");
    ASSERT_TRUE(Read(*copy, Write(*source)));
    EXPECT_EQ(0x12345678, GetFieldValue<int>(copy->GetInstance(), "after"));
    MonoArray* read = GetFieldValue<MonoArray*>(copy->GetInstance(), "shorts");
    ASSERT_EQ(3u, mono_array_length(read));
    EXPECT_EQ(-3, mono_array_get(read, int16_t, 2));
}

TEST_F(ScriptFieldTransferTest, NullStringAndCollectionsWriteEmptyAndReadBackEmpty)
{
    MonoBehaviour* source = MakeScript("NullDefaults");
    const dynamic_array<uint8_t> script = ScriptBytes(*source);
    ASSERT_EQ(12u, script.size());
    EXPECT_EQ(0, ReadInt(script, 0));
    EXPECT_EQ(0, ReadInt(script, 4));
    EXPECT_EQ(0, ReadInt(script, 8));
    // The write pass leaves the fields as they were.
    EXPECT_EQ(nullptr, GetFieldValue<MonoObject*>(source->GetInstance(), "text"));
    EXPECT_EQ(nullptr, GetFieldValue<MonoObject*>(source->GetInstance(), "points"));

    MonoBehaviour* copy = MakeScript("NullDefaults");
    ASSERT_TRUE(Read(*copy, Write(*source)));
    EXPECT_EQ("", GetStringField(copy->GetInstance(), "text"));
    MonoArray* numbers = GetFieldValue<MonoArray*>(copy->GetInstance(), "numbers");
    ASSERT_NE(nullptr, numbers);
    EXPECT_EQ(0u, mono_array_length(numbers));
    MonoObject* points = GetFieldValue<MonoObject*>(copy->GetInstance(), "points");
    ASSERT_NE(nullptr, points);
    EXPECT_EQ(0, GetFieldValue<int>(points, "_size"));
}

TEST_F(ScriptFieldTransferTest, NullListPresentInTheDataGetsANewFilledList)
{
    MonoBehaviour* source = MakeScript("NullDefaults");
    MonoClass* listClass = mono_class_from_mono_type(
        mono_field_get_type(mono_class_get_field_from_name(FieldScript("NullDefaults"), "points")));
    MonoObject* list = NewManaged(listClass);
    MonoMethod* add = mono_class_get_method_from_name(listClass, "Add", 1);
    for (int i = 0; i < 3; ++i)
    {
        Vector2f point(static_cast<float>(i), -static_cast<float>(i));
        void* arguments[] = { &point };
        mono_runtime_invoke(add, list, arguments, nullptr);
    }
    SetFieldValue<MonoObject*>(source->GetInstance(), "points", list);

    MonoBehaviour* copy = MakeScript("NullDefaults");
    ASSERT_EQ(nullptr, GetFieldValue<MonoObject*>(copy->GetInstance(), "points"));
    ASSERT_TRUE(Read(*copy, Write(*source)));
    MonoObject* read = GetFieldValue<MonoObject*>(copy->GetInstance(), "points");
    ASSERT_NE(nullptr, read);
    EXPECT_NE(list, read);
    ASSERT_EQ(3, GetFieldValue<int>(read, "_size"));
    MonoArray* items = GetFieldValue<MonoArray*>(read, "_items");
    EXPECT_EQ(Vector2f(2.0f, -2.0f), mono_array_get(items, Vector2f, 2));
}

TEST_F(ScriptFieldTransferTest, ReadingTheSameCountKeepsTheArrayAndAnotherCountReplacesIt)
{
    MonoBehaviour* source = MakeScript("ByteArray");
    SetFieldValue<MonoArray*>(
        source->GetInstance(), "bytes", mono_array_new(mono_domain_get(), mono_get_byte_class(), 2));
    const dynamic_array<uint8_t> two = Write(*source);

    MonoBehaviour* copy = MakeScript("ByteArray");
    MonoArray* same = mono_array_new(mono_domain_get(), mono_get_byte_class(), 2);
    SetFieldValue<MonoArray*>(copy->GetInstance(), "bytes", same);
    ASSERT_TRUE(Read(*copy, two));
    EXPECT_EQ(same, GetFieldValue<MonoArray*>(copy->GetInstance(), "bytes"));
    MonoArray* other = mono_array_new(mono_domain_get(), mono_get_byte_class(), 3);
    SetFieldValue<MonoArray*>(copy->GetInstance(), "bytes", other);
    ASSERT_TRUE(Read(*copy, two));
    EXPECT_NE(other, GetFieldValue<MonoArray*>(copy->GetInstance(), "bytes"));
}

TEST_F(ScriptFieldTransferTest, ReferenceWhoseObjectIsGoneStillWritesItsIdAndNullWritesZero)
{
    MonoBehaviour* source = MakeScript("References");
    // A wrapper still naming an id whose engine object no longer exists.
    const int id = 0x7654321;
    ASSERT_EQ(nullptr, Object::IDToPointer(id));
    MonoObject* wrapper = NewManaged(GetCoreScriptingClasses().object);
    Scripting::SetInstanceIDOnScriptingWrapper(wrapper, id);
    SetFieldValue<MonoObject*>(source->GetInstance(), "target", wrapper);
    const dynamic_array<uint8_t> script = ScriptBytes(*source);
    EXPECT_EQ(id, ReadInt(script, 0));

    SetFieldValue<MonoObject*>(source->GetInstance(), "target", nullptr);
    EXPECT_EQ(0, ReadInt(ScriptBytes(*source), 0));
}

TEST_F(ScriptFieldTransferTest, AStoredReferenceToAnObjectOfAnotherClassReadsAsNull)
{
    // A damaged file names the game object where the fields hold transforms.
    MonoBehaviour* behaviour = MakeScript("TransformReferences");
    Velto::GameObject* other = MakeGameObject("other");
    MonoObject* instance = behaviour->GetInstance();
    MonoObject* transform = Scripting::ScriptingWrapperFor(AddTransform(*other));
    ASSERT_NE(nullptr, transform);
    SetFieldValue<MonoObject*>(instance, "target", transform);
    MonoArray* targets = mono_array_new(mono_domain_get(), mono_object_get_class(transform), 2);
    mono_array_setref(targets, 0, transform);
    mono_array_setref(targets, 1, transform);
    SetFieldValue<MonoArray*>(instance, "targets", targets);
    SetFieldValue<int>(instance, "after", 7);
    dynamic_array<uint8_t> bytes = Write(*behaviour);
    const size_t script = static_cast<size_t>(EngineDataSize(*behaviour));
    // target (12 bytes), then the count of targets and their 12-byte references.
    WriteInt(bytes, script, other->GetInstanceID());
    WriteInt(bytes, script + 12 + 4 + 12, other->GetInstanceID());

    ConsoleCapture console;
    ASSERT_TRUE(Read(*behaviour, bytes));
    EXPECT_EQ(nullptr, GetFieldValue<MonoObject*>(instance, "target"));
    MonoArray* read = GetFieldValue<MonoArray*>(instance, "targets");
    ASSERT_EQ(2u, mono_array_length(read));
    EXPECT_EQ(transform, mono_array_get(read, MonoObject*, 0)) << "the element of the right class stays";
    EXPECT_EQ(nullptr, mono_array_get(read, MonoObject*, 1));
    EXPECT_EQ(7, GetFieldValue<int>(instance, "after"));
    EXPECT_EQ(2, console.Count("A script reference of type Transform names an object of type GameObject"))
        << console.Get();
}

class ShiftIDs : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags) override
    {
        seen.push_back(oldInstanceID);
        return oldInstanceID == 0 ? 0 : oldInstanceID + 1000;
    }
    std::vector<int> seen;
};

TEST_F(ScriptFieldTransferTest, RemapWithoutWriteBackLeavesEveryReferenceWithItsOwnWrapper)
{
    MonoBehaviour* behaviour = MakeScript("References");
    Velto::GameObject* first = MakeGameObject("first");
    Velto::GameObject* second = MakeGameObject("second");
    MonoObject* instance = behaviour->GetInstance();
    SetFieldValue<MonoObject*>(instance, "target", Scripting::ScriptingWrapperFor(first));
    MonoArray* targets = mono_array_new(mono_domain_get(), GetCoreScriptingClasses().object, 2);
    mono_array_setref(targets, 0, Scripting::ScriptingWrapperFor(second));
    mono_array_setref(targets, 1, Scripting::ScriptingWrapperFor(first));
    SetFieldValue<MonoArray*>(instance, "targets", targets);

    ShiftIDs functor;
    RemapPPtrTransfer remap(0, false);
    remap.SetGenerateIDFunctor(&functor);
    behaviour->VirtualRedirectTransfer(remap);

    EXPECT_EQ(first->GetInstanceID(),
        Scripting::GetInstanceIDFromScriptingWrapper(GetFieldValue<MonoObject*>(instance, "target")));
    MonoArray* after = GetFieldValue<MonoArray*>(instance, "targets");
    ASSERT_EQ(2u, mono_array_length(after));
    EXPECT_EQ(
        second->GetInstanceID(), Scripting::GetInstanceIDFromScriptingWrapper(mono_array_get(after, MonoObject*, 0)));
    EXPECT_EQ(
        first->GetInstanceID(), Scripting::GetInstanceIDFromScriptingWrapper(mono_array_get(after, MonoObject*, 1)));
    // The game object, the script, the field and both elements were offered to the functor.
    EXPECT_EQ(5u, functor.seen.size());
}

TEST_F(ScriptFieldTransferTest, NullMirroredFieldsWriteFreshValuesStayNullAndReadAsNewObjects)
{
    MonoBehaviour* source = MakeScript("Mirrored");
    const dynamic_array<uint8_t> nulls = Write(*source);
    MonoObject* instance = source->GetInstance();
    EXPECT_EQ(nullptr, GetFieldValue<MonoObject*>(instance, "gradient"));
    EXPECT_EQ(nullptr, GetFieldValue<MonoObject*>(instance, "curve"));
    EXPECT_EQ(nullptr, GetFieldValue<MonoObject*>(instance, "offset"));

    MonoBehaviour* fresh = MakeScript("Mirrored");
    SetFieldValue<MonoObject*>(fresh->GetInstance(), "gradient", NewManaged(GetCoreScriptingClasses().gradient));
    SetFieldValue<MonoObject*>(fresh->GetInstance(), "curve", NewManaged(GetCoreScriptingClasses().animationCurve));
    SetFieldValue<MonoObject*>(fresh->GetInstance(), "offset", NewManaged(GetCoreScriptingClasses().rectOffset));
    const dynamic_array<uint8_t> freshBytes = ScriptBytes(*fresh);
    const dynamic_array<uint8_t> nullBytes = ScriptBytes(*source);
    ASSERT_EQ(freshBytes.size(), nullBytes.size());
    EXPECT_EQ(0, memcmp(freshBytes.data(), nullBytes.data(), nullBytes.size()));

    MonoBehaviour* copy = MakeScript("Mirrored");
    ASSERT_TRUE(Read(*copy, nulls));
    MonoObject* curve = GetFieldValue<MonoObject*>(copy->GetInstance(), "curve");
    ASSERT_NE(nullptr, curve);
    EXPECT_TRUE(*CurveOf(curve) == AnimationCurve());
    MonoObject* offset = GetFieldValue<MonoObject*>(copy->GetInstance(), "offset");
    ASSERT_NE(nullptr, offset);
    EXPECT_TRUE(*static_cast<RectOffset*>(GetMirroredNativePointer(offset)) == RectOffset());
    EXPECT_NE(nullptr, GetFieldValue<MonoObject*>(copy->GetInstance(), "gradient"));
}

TEST_F(ScriptFieldTransferTest, ReadingIntoAHeldCurveKeepsTheObjectAndReplacesItsKeys)
{
    MonoBehaviour* source = MakeScript("Mirrored");
    MonoObject* written = NewManaged(GetCoreScriptingClasses().animationCurve);
    CurveOf(written)->AddKey(Keyframe(1.0f, 2.0f));
    CurveOf(written)->SetPostInfinity(1);
    SetFieldValue<MonoObject*>(source->GetInstance(), "curve", written);
    MonoObject* offset = NewManaged(GetCoreScriptingClasses().rectOffset);
    static_cast<RectOffset*>(GetMirroredNativePointer(offset))->m_Bottom = 9;
    SetFieldValue<MonoObject*>(source->GetInstance(), "offset", offset);

    MonoBehaviour* copy = MakeScript("Mirrored");
    MonoObject* held = NewManaged(GetCoreScriptingClasses().animationCurve);
    CurveOf(held)->AddKey(Keyframe(5.0f, 5.0f));
    CurveOf(held)->AddKey(Keyframe(6.0f, 5.0f));
    SetFieldValue<MonoObject*>(copy->GetInstance(), "curve", held);
    ASSERT_TRUE(Read(*copy, Write(*source)));
    EXPECT_EQ(held, GetFieldValue<MonoObject*>(copy->GetInstance(), "curve"));
    EXPECT_TRUE(*CurveOf(written) == *CurveOf(held));
    EXPECT_EQ(9,
        static_cast<RectOffset*>(GetMirroredNativePointer(GetFieldValue<MonoObject*>(copy->GetInstance(), "offset")))
            ->m_Bottom);
}

// Counts and lengths in script data come from outside: each row damages one and must be refused
// with the corrupt-file message before anything is allocated.
TEST_F(ScriptFieldTransferTest, DamagedCountsAreRefusedWithTheCorruptFileMessage)
{
    struct Case
    {
        const char* what;
        const char* script;
        int value;
        const char* error;
    };
    const char* const kCorrupt = "is corrupted!";
    const Case cases[] = {
        { "a negative byte count", "ByteArray", -1, kCorrupt },
        { "a byte count past the data", "ByteArray", 0x7FFFFFFF, kCorrupt },
        { "a negative string length", "NullDefaults", -5, kCorrupt },
        { "a string length past the data", "NullDefaults", 1 << 30, kCorrupt },
        { "a negative list count of managed objects", "CycleInList", -2, kCorrupt },
        { "a list count of managed objects past the data", "CycleInList", 0x40000000, kCorrupt },
        { "a count put right", "ByteArray", 0, kNothingLogged },
    };
    for (const Case& c : cases)
    {
        MonoBehaviour* source = MakeScript(c.script);
        dynamic_array<uint8_t> bytes = Write(*source);
        WriteInt(bytes, static_cast<size_t>(EngineDataSize(*source)), c.value);
        MonoBehaviour* copy = MakeScript(c.script);
        ConsoleCapture console;
        Read(*copy, bytes);
        EXPECT_TRUE(console.Logged(c.error)) << c.what;
        // The field still holds a usable (empty) value.
        MonoObject* first = GetFieldValue<MonoObject*>(copy->GetInstance(),
            strcmp(c.script, "ByteArray") == 0 ? "bytes" : (strcmp(c.script, "NullDefaults") == 0 ? "text" : "starts"));
        EXPECT_NE(nullptr, first) << c.what;
    }
}
} // namespace
