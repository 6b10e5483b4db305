// The check of a script assembly's debug information before the runtime reads it: the file the
// compiler wrote passes, every damage is named, and the stand-in for an unsound file is sound.
#include "Runtime/Mono/ScriptSymbolFile.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace
{
std::string TestScriptsSymbols()
{
    std::ifstream file(TestGameFolder() + "/User/Assembly-CSharp.dll.mdb", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const char* TestScriptsGuid()
{
    MonoClass* klass = TestScriptClass("GUILayoutProbe");
    return klass != nullptr ? mono_image_get_guid(mono_class_get_image(klass)) : nullptr;
}

void WriteU32(std::string& bytes, size_t offset, uint32_t value)
{
    memcpy(&bytes[offset], &value, sizeof(value));
}

uint32_t ReadU32(const std::string& bytes, size_t offset)
{
    uint32_t value;
    memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// Offsets of the header's fields: after the magic, version and GUID comes the table of offsets.
const size_t kVersion = 8;
const size_t kGuid = 16;
const size_t kSourceTableSize = 32 + 8 * 4;
const size_t kMethodCount = 32 + 9 * 4;
const size_t kMethodTableOffset = 32 + 10 * 4;
const size_t kMethodTableSize = 32 + 11 * 4;
const size_t kLineRange = 32 + 17 * 4;
const size_t kSourceTableOffset = 32 + 7 * 4;

// Where the first method's data and line program start.
size_t FirstMethodData(const std::string& bytes)
{
    return ReadU32(bytes, ReadU32(bytes, kMethodTableOffset) + 4);
}
size_t FirstLineProgram(const std::string& bytes)
{
    return ReadU32(bytes, ReadU32(bytes, kMethodTableOffset) + 8);
}
// Makes the first method's line program the bytes given, written at the file's end.
void EndWithLineProgram(std::string& bytes, std::initializer_list<uint8_t> program)
{
    const size_t at = bytes.size() - program.size();
    std::copy(program.begin(), program.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    WriteU32(bytes, ReadU32(bytes, kMethodTableOffset) + 8, static_cast<uint32_t>(at));
}
} // namespace

TEST(ScriptSymbolFile, TheCompilersFilePassesAndEachDamageIsNamed)
{
    ASSERT_TRUE(MonoStarted());
    const std::string original = TestScriptsSymbols();
    const char* guid = TestScriptsGuid();
    ASSERT_NE(nullptr, guid);
    ASSERT_GT(original.size(), 112u);
    EXPECT_EQ("", ScriptSymbolFile::Check(original.data(), original.size(), guid));
    ASSERT_GT(ReadU32(original, kMethodCount), 0u);

    const struct
    {
        const char* what;
        std::function<void(std::string&)> apply;
        const char* fault;
    } damages[] = {
        { "another kind of file", [](std::string& b) { b[0] ^= 1; }, "it is no symbol file" },
        { "another version", [](std::string& b) { WriteU32(b, kVersion, 49); }, "its version is not 50" },
        { "another build", [](std::string& b) { b[kGuid + 15] ^= 1; }, "it belongs to another build of the assembly" },
        { "a longer file", [](std::string& b) { b.push_back('\0'); }, "its length is not the one it gives" },
        { "a method table past the end",
            [](std::string& b) { WriteU32(b, kMethodTableOffset, static_cast<uint32_t>(b.size())); },
            "its method table lies past its end" },
        { "more methods than the table holds",
            [](std::string& b) { WriteU32(b, kMethodCount, ReadU32(b, kMethodTableSize) / 12 + 1); },
            "its method table is shorter than its methods" },
        { "a source table too short for its sources", [](std::string& b) { WriteU32(b, kSourceTableSize, 0); },
            "its source table is shorter than its sources" },
        { "a method's data past the end",
            [](std::string& b) { WriteU32(b, ReadU32(b, kMethodTableOffset) + 4, 0xFFFFFFF0u); },
            "entry 0 of its method table points past its end" },
    };
    for (const auto& damage : damages)
    {
        std::string bytes = original;
        damage.apply(bytes);
        EXPECT_EQ(damage.fault, ScriptSymbolFile::Check(bytes.data(), bytes.size(), guid)) << damage.what;
    }
    EXPECT_EQ("it belongs to another build of the assembly",
        ScriptSymbolFile::Check(original.data(), original.size(), nullptr));
}

TEST(ScriptSymbolFile, TheEngineAssemblysFilePasses)
{
    ASSERT_TRUE(MonoStarted());
    std::ifstream file(TestGameFolder() + "/VeltoEngine.dll.mdb", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    MonoImage* engine = mono_image_loaded("VeltoEngine");
    ASSERT_NE(nullptr, engine);
    ASSERT_GT(bytes.size(), 112u);
    EXPECT_EQ("", ScriptSymbolFile::Check(bytes.data(), bytes.size(), mono_image_get_guid(engine)));
}

// What the runtime reads when a stack trace names a frame's line: each method's data and line
// program, and the name of each source a program names.
TEST(ScriptSymbolFile, EachDamagedLineProgramOrNameIsNamed)
{
    ASSERT_TRUE(MonoStarted());
    const std::string original = TestScriptsSymbols();
    const char* guid = TestScriptsGuid();
    ASSERT_NE(nullptr, guid);
    ASSERT_EQ(0x03, static_cast<uint8_t>(original[FirstLineProgram(original)])) << "a program that moves its line";
    const struct
    {
        const char* what;
        std::function<void(std::string&)> apply;
        const char* fault;
    } damages[] = {
        { "a program that runs to the end",
            [](std::string& b) {
                EndWithLineProgram(b, { 0x03, 0x02, 0x01, 0x13 });
            },
            "method 0 of its method table has a line program without an end" },
        { "a number cut off at the end",
            [](std::string& b) {
                EndWithLineProgram(b, { 0x01, 0x02, 0x85 });
            },
            "method 0 of its method table has a line program whose instruction runs past its end" },
        { "an extended instruction longer than the file",
            [](std::string& b) {
                EndWithLineProgram(b, { 0x01, 0x00, 0x05, 0x40 });
            },
            "method 0 of its method table has a line program whose extended instruction runs past its end" },
        { "an extended instruction of no kind",
            [](std::string& b)
            {
                const size_t at = FirstLineProgram(b);
                b[at] = 0x00;
                b[at + 1] = 0x01;
                b[at + 2] = 0x02;
            },
            "method 0 of its method table has a line program with an extended instruction of no kind" },
        { "an instruction of no kind", [](std::string& b) { b[FirstLineProgram(b)] = 0x05; },
            "method 0 of its method table has a line program with an instruction of no kind" },
        { "a program in source 0",
            [](std::string& b)
            {
                b[FirstLineProgram(b)] = 0x04;
                b[FirstLineProgram(b) + 1] = 0x00;
            },
            "method 0 of its method table has a line program naming source 0 of " },
        { "a program in a source past the table",
            [](std::string& b)
            {
                b[FirstLineProgram(b)] = 0x04;
                b[FirstLineProgram(b) + 1] = 0x7F;
            },
            "method 0 of its method table has a line program naming source 127 of " },
        { "a first source whose name lies past the end",
            [](std::string& b)
            { WriteU32(b, ReadU32(b, kSourceTableOffset) + 4, static_cast<uint32_t>(b.size() - 8)); },
            "the name of its first source lies past its end" },
        { "a method of compile unit 0", [](std::string& b) { b[FirstMethodData(b)] = 0; },
            "method 0 of its method table has data naming compile unit 0 of " },
        { "a line range of 0", [](std::string& b) { WriteU32(b, kLineRange, 0); },
            "its line programs have a line range of 0" },
    };
    for (const auto& damage : damages)
    {
        std::string bytes = original;
        damage.apply(bytes);
        const std::string fault = ScriptSymbolFile::Check(bytes.data(), bytes.size(), guid);
        EXPECT_EQ(0u, fault.find(damage.fault)) << damage.what << ": " << fault;
    }
}

TEST(ScriptSymbolFile, EveryCutOffFileIsRefused)
{
    ASSERT_TRUE(MonoStarted());
    const std::string original = TestScriptsSymbols();
    const char* guid = TestScriptsGuid();
    ASSERT_NE(nullptr, guid);
    for (size_t size = 0; size < original.size(); ++size)
        ASSERT_NE("", ScriptSymbolFile::Check(original.data(), size, guid)) << size;
}

TEST(ScriptSymbolFile, TheStandInForAnUnsoundFileIsSoundForItsImageOnly)
{
    ASSERT_TRUE(MonoStarted());
    const char* guid = TestScriptsGuid();
    ASSERT_NE(nullptr, guid);
    const std::string empty = ScriptSymbolFile::Empty(guid);
    EXPECT_EQ("", ScriptSymbolFile::Check(empty.data(), empty.size(), guid));
    EXPECT_EQ(0u, ReadU32(empty, kMethodCount));
    const std::string other = ScriptSymbolFile::Empty("00000000-0000-0000-0000-000000000000");
    EXPECT_EQ("it belongs to another build of the assembly", ScriptSymbolFile::Check(other.data(), other.size(), guid));
}
