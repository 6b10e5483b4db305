// The check of a managed assembly's bytes: assemblies that compilers wrote pass it; a damaged
// header, stream, table row, signature or method body is named, never handed to the runtime.
#include "Runtime/Mono/AssemblyImageCheck.h"
#include "Runtime/Mono/AssemblyImageFormat.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoPathContainer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/SecondMonoManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>

using namespace AssemblyImage;

namespace
{
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The test scripts' assembly, with what a damage needs to find its place.
class AssemblyBytes
{
public:
    explicit AssemblyBytes(std::string bytes)
        : m_Bytes(std::move(bytes))
    {
        m_Fault = ReadMetadata(m_Bytes.data(), m_Bytes.size(), m_Metadata);
    }
    const std::string& Fault() const { return m_Fault; }
    std::string& Bytes() { return m_Bytes; }
    const Metadata& Tables() const { return m_Metadata; }

    size_t OffsetOf(const void* pointer) const
    {
        return static_cast<size_t>(static_cast<const char*>(pointer) - m_Bytes.data());
    }
    size_t Find(const char* text, size_t length) const { return m_Bytes.find(std::string(text, length)); }
    // Where a column of a row (from 0) is stored, and its width.
    size_t ColumnOffset(int table, uint32_t row, int column) const
    {
        return OffsetOf(m_Metadata.tableData[table]) + row * m_Metadata.rowSize[table]
            + m_Metadata.columnOffset[table][column];
    }
    void WriteColumn(int table, uint32_t row, int column, uint32_t value)
    {
        const size_t at = ColumnOffset(table, row, column);
        for (uint8_t i = 0; i < m_Metadata.columnSize[table][column]; ++i)
            m_Bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
    void WriteU32(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
    uint32_t ReadU32(size_t at) const
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(m_Bytes[at + i])) << (8 * i);
        return value;
    }
    // Where the table stream stores the row count of the n-th table it holds.
    size_t RowCountOffset(int position) const
    {
        const size_t header = Find("#~\0", 3) - 8;
        return Find("BSJB", 4) + ReadU32(header) + 24 + 4 * static_cast<size_t>(position);
    }
    // The bytes of a row's signature blob (after its length).
    size_t SignatureOffset(int table, uint32_t row, int column) const
    {
        const uint8_t* data;
        uint32_t size;
        FindBlob(m_Metadata, ReadColumn(m_Metadata, table, row, column), data, size);
        return OffsetOf(data);
    }
    // The first row of the table whose signature blob starts with the bytes given.
    int RowWithSignature(int table, int column, std::initializer_list<uint8_t> start) const
    {
        for (uint32_t row = 0; row < m_Metadata.rows[table]; ++row)
        {
            const uint8_t* data;
            uint32_t size;
            if (!FindBlob(m_Metadata, ReadColumn(m_Metadata, table, row, column), data, size) || size < start.size())
                continue;
            if (std::equal(start.begin(), start.end(), data))
                return static_cast<int>(row);
        }
        return -1;
    }

private:
    std::string m_Bytes;
    Metadata m_Metadata;
    std::string m_Fault;
};

std::string TestScriptsAssembly()
{
    return ReadWhole(TestGameFolder() + "/User/Assembly-CSharp.dll");
}

struct Damage
{
    const char* what;
    std::function<void(AssemblyBytes&)> apply;
    const char* fault;
};

std::vector<Damage> Damages()
{
    const uint32_t kAll = 0xFFFFFFF0u;
    return {
        { "no DOS header", [](AssemblyBytes& image) { image.Bytes()[0] = 0; }, "it has no DOS header" },
        { "a PE header past the end", [](AssemblyBytes& image) { image.WriteU32(0x3C, kAll); }, "it has no PE header" },
        { "a section past the end",
            [](AssemblyBytes& image)
            {
                const size_t pe = image.ReadU32(0x3C);
                const size_t optionalSize = static_cast<uint8_t>(image.Bytes()[pe + 20]);
                image.WriteU32(pe + 24 + optionalSize + 20, static_cast<uint32_t>(image.Bytes().size()));
            },
            "its section 1 lies outside the file" },
        // The runtime read symbol records at the positions the directory names (fuzzed).
        { "a debug directory outside the sections",
            [](AssemblyBytes& image)
            {
                const size_t pe = image.ReadU32(0x3C);
                const size_t directories = pe + 24 + 96; // a compiler writes the 32-bit form
                image.WriteU32(directories + 6 * 8, 0);
                image.WriteU32(directories + 6 * 8 + 4, 0x93000000u);
            },
            "its debug directory lies outside its sections" },
        { "no metadata signature", [](AssemblyBytes& image) { image.Bytes()[image.Find("BSJB", 4)] = 'X'; },
            "its metadata has no signature" },
        { "a stream past the metadata",
            [](AssemblyBytes& image) { image.WriteU32(image.Find("#Strings", 9) - 4, kAll); },
            "its stream #Strings lies outside the metadata" },
        // The runtime asserted that the GUID heap is there (fuzzed).
        { "no GUID heap", [](AssemblyBytes& image) { image.Bytes()[image.Find("#GUID", 6) + 4] = 'X'; },
            "it has no GUID heap" },
        { "tables in the uncompressed form",
            [](AssemblyBytes& image) { image.Bytes()[image.Find("#~\0", 3) + 1] = '-'; },
            "its tables are in the uncompressed form" },
        // The runtime read past the end of the image (the engine assembly's 45-flip).
        { "more type rows than the stream holds",
            [](AssemblyBytes& image)
            {
                // The row counts follow the stream's 24-byte header: Module, TypeRef, then TypeDef.
                image.WriteU32(image.RowCountOffset(2), 0x00FFFFFF);
            },
            "its TypeDef table does not fit its table stream" },
        { "no module", [](AssemblyBytes& image) { image.WriteU32(image.RowCountOffset(0), 0); },
            "it has no single row of the Module table" },
        // The runtime asserted on the string heap's size (the engine assembly's 07-swap).
        { "a type name past the string heap",
            [](AssemblyBytes& image) { image.WriteColumn(kTypeDef, 1, 1, image.Tables().strings.size); },
            "row 2 of the TypeDef table names a string past the string heap" },
        // The runtime asserted on the blob heap's size (the script assembly's 05-flip).
        { "a field signature past the blob heap",
            [](AssemblyBytes& image) { image.WriteColumn(kField, 0, 2, image.Tables().blobs.size); },
            "row 1 of the Field table names a blob past the blob heap" },
        { "a member list that goes back",
            [](AssemblyBytes& image)
            {
                for (uint32_t row = 1; row < image.Tables().rows[kTypeDef]; ++row)
                    if (ReadColumn(image.Tables(), kTypeDef, row, 5) > 1)
                    {
                        image.WriteColumn(kTypeDef, row, 5, 1);
                        image.WriteColumn(kTypeDef, row - 1, 5, 2);
                        return;
                    }
            },
            "starts its member list before the list of the row above" },
        // The runtime decoded row 0 - 1 of the method table for the attribute's constructor (fuzzed).
        { "a custom attribute of no constructor",
            [](AssemblyBytes& image) { image.WriteColumn(kCustomAttribute, 0, 1, (0 << 3) | 3); },
            "row 1 of the CustomAttribute table names no row where it needs one" },
        // The runtime resolved the attribute classes while it loaded the assembly and asserted on a
        // constructor of a generic instance (fuzzed).
        { "an attribute constructor of no attribute class",
            [](AssemblyBytes& image)
            {
                for (uint32_t row = 0; row < image.Tables().rows[kCustomAttribute]; ++row)
                {
                    const uint32_t constructor = ReadColumn(image.Tables(), kCustomAttribute, row, 1);
                    if ((constructor & 7) == 3)
                    {
                        image.WriteColumn(kMemberRef, (constructor >> 3) - 1, 0, (1 << 3) | 4);
                        return;
                    }
                }
            },
            "of the CustomAttribute table names a constructor of no attribute class" },
        { "a coded index of no table",
            [](AssemblyBytes& image) { image.WriteColumn(kCustomAttribute, 0, 1, (1 << 3) | 0); },
            "row 1 of the CustomAttribute table holds a coded index of no table" },
        // The runtime asserted on the first byte of a field's signature (the script assembly's
        // 22-zero).
        { "a field signature of another kind",
            [](AssemblyBytes& image) { image.Bytes()[image.SignatureOffset(kField, 0, 2)] = 0; },
            "row 1 of the Field table has a damaged signature" },
        // The runtime asserted on a type row a signature names (the engine assembly's 21-flip).
        { "a field of a class past the type tables",
            [](AssemblyBytes& image)
            {
                const int row = image.RowWithSignature(kField, 2, { 0x06, 0x12 });
                const size_t token = image.SignatureOffset(kField, static_cast<uint32_t>(row), 2) + 2;
                if ((image.Bytes()[token] & 0x80) == 0)
                {
                    // One byte holds rows up to 31: one past the type specifications.
                    image.Bytes()[token] = static_cast<char>(((image.Tables().rows[kTypeSpec] + 1) << 2) | 2);
                    return;
                }
                const uint32_t pastTypeRefs = ((image.Tables().rows[kTypeRef] + 1) << 2) | 1;
                image.Bytes()[token] = static_cast<char>(0x80 | (pastTypeRefs >> 8));
                image.Bytes()[token + 1] = static_cast<char>(pastTypeRefs & 0xFF);
            },
            "of the Field table has a damaged signature" },
        { "a method body outside the sections",
            [](AssemblyBytes& image)
            {
                for (uint32_t row = 0; row < image.Tables().rows[kMethodDef]; ++row)
                    if (ReadColumn(image.Tables(), kMethodDef, row, 0) != 0)
                    {
                        image.WriteColumn(kMethodDef, row, 0, kAll);
                        return;
                    }
            },
            "is damaged" },
    };
}
} // namespace

TEST(AssemblyImageCheck, AssembliesCompilersWrotePass)
{
    const std::string paths[] = { TestGameFolder() + "/VeltoEngine.dll", TestGameFolder() + "/User/Assembly-CSharp.dll",
        "/usr/lib/mono/4.5/mscorlib.dll", "/usr/lib/mono/4.5/System.dll", "/usr/lib/mono/4.5/System.Core.dll" };
    for (const std::string& path : paths)
    {
        const std::string bytes = ReadWhole(path);
        ASSERT_FALSE(bytes.empty()) << path;
        EXPECT_EQ("", CheckAssemblyImage(bytes.data(), bytes.size())) << path;
    }
}

TEST(AssemblyImageCheck, EachDamageIsNamed)
{
    const std::string original = TestScriptsAssembly();
    ASSERT_EQ("", AssemblyBytes(original).Fault());
    for (const Damage& damage : Damages())
    {
        AssemblyBytes image(original);
        damage.apply(image);
        const std::string fault = CheckAssemblyImage(image.Bytes().data(), image.Bytes().size());
        EXPECT_NE(std::string::npos, fault.find(damage.fault)) << damage.what << ": " << fault;
    }
}

TEST(AssemblyImageCheck, EveryCutOffImageIsRefused)
{
    const std::string original = TestScriptsAssembly();
    for (size_t size = 0; size < original.size(); size += 97)
        EXPECT_NE("", CheckAssemblyImage(original.data(), size)) << size;
}

TEST(MonoManager, ADamagedScriptAssemblyIsNamedAndNotLoaded)
{
    // Opened by the runtime, this one made it read past the image's end.
    ASSERT_TRUE(MonoStarted());
    TemporaryFolder folder("damaged-assembly");
    ASSERT_TRUE(folder.IsMade());
    mkdir(folder.Path("User").c_str(), 0755);
    AssemblyBytes image(TestScriptsAssembly());
    image.WriteU32(image.RowCountOffset(2), 0x00FFFFFF);
    WriteWhole(folder.Path("User/Damaged.dll"), image.Bytes());

    SecondMonoManager manager({ "VeltoEngine.dll", "", "Damaged.dll" });
    MonoPathContainer::SetMonoPaths({ folder.Path() });
    ConsoleCapture console;
    EXPECT_EQ(MonoManager::kFailedLoadingScriptAssemblies, manager->LoadAssemblies({ false, false, true }));
    const std::string path = folder.Path("User/Damaged.dll");
    EXPECT_TRUE(console.Logged(
        ("The assembly \"" + path + "\" is damaged: its TypeDef table does not fit its table stream.").c_str()));
    EXPECT_TRUE(console.Contains("Failed loading assembly " + path + "\n"));
    EXPECT_TRUE(console.Contains("Loading script assembly \"" + path + "\" failed!"));
    EXPECT_EQ(nullptr, manager->GetImage(2));
}
