// The check of a script assembly's debug information before the runtime reads it: the file the
// compiler wrote passes, every damage is named, and the stand-in for an unsound file is sound.
#include "Runtime/Mono/ScriptSymbolFile.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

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
