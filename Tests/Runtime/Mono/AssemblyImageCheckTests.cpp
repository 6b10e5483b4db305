// The check of a managed assembly's bytes: assemblies that compilers wrote pass it; a damaged
// header, stream, table row, signature or method body is named, never handed to the runtime.
#include "Runtime/Core/Strings/Format.h"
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

    // Where the bytes mapped at an address lie in the file; npos when no section maps it.
    size_t FileOffsetOf(uint32_t address) const
    {
        const size_t pe = ReadU32(0x3C);
        const size_t sectionCount = ReadU16(pe + 6);
        const size_t sectionTable = pe + 24 + ReadU16(pe + 20);
        for (size_t i = 0; i < sectionCount; ++i)
        {
            const size_t entry = sectionTable + 40 * i;
            const uint32_t virtualAddress = ReadU32(entry + 12);
            if (address >= virtualAddress && address - virtualAddress < ReadU32(entry + 16))
                return ReadU32(entry + 20) + (address - virtualAddress);
        }
        return std::string::npos;
    }
    // Where the body of a method (row from 0) starts in the file; npos for a method without one.
    size_t BodyOffset(uint32_t method) const
    {
        const uint32_t address = ReadColumn(m_Metadata, kMethodDef, method, 0);
        return address != 0 ? FileOffsetOf(address) : std::string::npos;
    }
    uint8_t At(size_t at) const { return static_cast<uint8_t>(m_Bytes[at]); }
    uint16_t ReadU16(size_t at) const { return static_cast<uint16_t>(At(at) | (At(at + 1) << 8)); }
    // The first method whose body is of the form asked for (by its first header byte and the bytes
    // after it); -1 for none.
    int MethodWithBody(const std::function<bool(const AssemblyBytes& image, size_t body)>& wanted) const
    {
        for (uint32_t row = 0; row < m_Metadata.rows[kMethodDef]; ++row)
        {
            const size_t body = BodyOffset(row);
            if (body != std::string::npos && wanted(*this, body))
                return static_cast<int>(row);
        }
        return -1;
    }
    // Where the exception clauses of a fat body start; npos for a body without them.
    size_t ClausesOffset(size_t body) const
    {
        const uint8_t kFat = 3;
        const uint8_t kMoreSections = 0x08;
        if ((At(body) & 3) != kFat || (At(body) & kMoreSections) == 0)
            return std::string::npos;
        return (body + 12 + ReadU32(body + 4) + 3) & ~size_t(3);
    }
    // The first row of a table the test holds for; -1 for none.
    int FirstRow(int table, const std::function<bool(uint32_t row)>& wanted) const
    {
        for (uint32_t row = 0; row < m_Metadata.rows[table]; ++row)
            if (wanted(row))
                return static_cast<int>(row);
        return -1;
    }
    uint32_t Column(int table, uint32_t row, int column) const { return ReadColumn(m_Metadata, table, row, column); }
    // Sets and clears bits of a flags column of the first row the test holds for.
    void ChangeFlags(
        int table, int column, const std::function<bool(uint32_t flags)>& wanted, uint32_t set, uint32_t clear = 0)
    {
        const int row = FirstRow(table, [&](uint32_t r) { return wanted(Column(table, r, column)); });
        ASSERT_GE(row, 0) << TableName(table);
        const uint32_t flags = Column(table, static_cast<uint32_t>(row), column);
        WriteColumn(table, static_cast<uint32_t>(row), column, (flags | set) & ~clear);
    }
    const char* MethodName(uint32_t method) const
    {
        const int kName = 3;
        return reinterpret_cast<const char*>(m_Metadata.strings.data)
            + ReadColumn(m_Metadata, kMethodDef, method, kName);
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
        // The runtime's compiler asserted on the prolog of an attribute it read (fuzzed).
        { "an attribute value without its prolog",
            [](AssemblyBytes& image) { image.Bytes()[image.SignatureOffset(kCustomAttribute, 0, 2)] = 0x02; },
            "row 1 of the CustomAttribute table holds a value without its prolog" },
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
        // A fat body whose clauses follow its code; the first clause catches a class.
        { "a caught class past the type references",
            [](AssemblyBytes& image)
            {
                const auto catching = [](const AssemblyBytes& bytes, size_t body)
                {
                    const size_t clauses = bytes.ClausesOffset(body);
                    const bool fat = clauses != std::string::npos && (bytes.At(clauses) & 0x40) != 0;
                    return clauses != std::string::npos
                        && (fat ? bytes.ReadU32(clauses + 4) : bytes.ReadU16(clauses + 4)) == 0;
                };
                const int method = image.MethodWithBody(catching);
                ASSERT_GE(method, 0);
                const size_t clauses = image.ClausesOffset(image.BodyOffset(static_cast<uint32_t>(method)));
                const size_t token = clauses + 4 + ((image.At(clauses) & 0x40) != 0 ? 20 : 8);
                image.WriteU32(token, 0x01000000u | (image.Tables().rows[kTypeRef] + 1));
            },
            "is damaged" },
        // The runtime's compiler looped for good naming the class (the engine assembly's one changed
        // byte, fuzzed).
        { "a class nested in itself",
            [](AssemblyBytes& image)
            {
                ASSERT_GT(image.Tables().rows[kNestedClass], 0u);
                image.WriteColumn(kNestedClass, 0, 1, image.Column(kNestedClass, 0, 0));
            },
            "row 1 of the NestedClass table nests the class " },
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
// Field, method, parameter and property flags; columns counted from 0.
const uint32_t kFieldStatic = 0x0010;
const uint32_t kFieldLiteral = 0x0040;
const uint32_t kFieldHasRVA = 0x0100;
const uint32_t kFieldHasDefault = 0x8000;
const uint32_t kMethodStatic = 0x0010;
const uint32_t kMethodVirtualAbstract = 0x0440;
const uint32_t kMethodPInvoke = 0x2000;
const uint32_t kParamHasDefault = 0x1000;
const int kFlagsColumn = 0;
const int kMethodRVAColumn = 0;
const int kMethodImplColumn = 1;
const int kMethodFlagsColumn = 2;
const int kMethodNameColumn = 3;
const int kParamSequenceColumn = 1;
const int kConstantTypeColumn = 0;
const int kConstantParentColumn = 2;
const int kImplMapMemberColumn = 1;

bool PlainField(uint32_t flags)
{
    return (flags & (kFieldStatic | kFieldLiteral | kFieldHasRVA | kFieldHasDefault)) == kFieldStatic;
}

bool ConstantField(uint32_t flags)
{
    return (flags & (kFieldLiteral | kFieldHasDefault)) == (kFieldLiteral | kFieldHasDefault);
}

// A method with an IL body that is neither static nor virtual.
int PlainMethod(const AssemblyBytes& image)
{
    return image.FirstRow(kMethodDef,
        [&](uint32_t row)
        {
            return image.Column(kMethodDef, row, kMethodRVAColumn) != 0
                && (image.Column(kMethodDef, row, kMethodFlagsColumn) & (kMethodStatic | 0x0040)) == 0;
        });
}

void ChangeMethod(AssemblyBytes& image, int column, uint32_t set, uint32_t clear = 0)
{
    const int row = PlainMethod(image);
    ASSERT_GE(row, 0);
    const uint32_t value = image.Column(kMethodDef, static_cast<uint32_t>(row), column);
    image.WriteColumn(kMethodDef, static_cast<uint32_t>(row), column, (value | set) & ~clear);
}

// The first constant of a 32-bit integer, which a field or an enumeration's member holds.
void ChangeIntegerConstantType(AssemblyBytes& image, uint32_t type)
{
    const int row = image.FirstRow(kConstant,
        [&](uint32_t r)
        {
            return image.Column(kConstant, r, kConstantTypeColumn) == 0x08
                && (image.Column(kConstant, r, kConstantParentColumn) & 3) == 0;
        });
    ASSERT_GE(row, 0);
    image.WriteColumn(kConstant, static_cast<uint32_t>(row), kConstantTypeColumn, type);
}

// The second of two parameter rows numbered one after the other.
int FollowingParameter(const AssemblyBytes& image)
{
    return image.FirstRow(kParam,
        [&](uint32_t row)
        {
            return row > 0 && image.Column(kParam, row, kParamSequenceColumn) > 1
                && image.Column(kParam, row - 1, kParamSequenceColumn) + 1
                == image.Column(kParam, row, kParamSequenceColumn);
        });
}

// Single-row damages of the members' flags and the rows they own, each as the runtime would meet
// it while it sets a class up or compiles a method.
std::vector<Damage> MemberDamages()
{
    const auto any = [](uint32_t) { return true; };
    return {
        // The runtime asserted on a static field's default value while it compiled a method that
        // reads it (fuzzed).
        { "a default value without its constant",
            [](AssemblyBytes& image) { image.ChangeFlags(kField, kFlagsColumn, PlainField, kFieldHasDefault); },
            "of the Field table has a default value without a row of the Constant table" },
        { "a constant with data",
            [](AssemblyBytes& image) { image.ChangeFlags(kField, kFlagsColumn, ConstantField, kFieldHasRVA); },
            "of the Field table has both a default value and data" },
        { "a constant that is not static",
            [](AssemblyBytes& image) { image.ChangeFlags(kField, kFlagsColumn, ConstantField, 0, kFieldStatic); },
            "of the Field table is a constant that is not static or has no value" },
        { "data without its address",
            [](AssemblyBytes& image) { image.ChangeFlags(kField, kFlagsColumn, PlainField, kFieldHasRVA); },
            "of the Field table has data without a row of the FieldRVA table" },
        { "an instance field with data",
            [](AssemblyBytes& image)
            {
                image.ChangeFlags(
                    kField, kFlagsColumn, [](uint32_t flags) { return (flags & kFieldHasRVA) != 0; }, 0, kFieldStatic);
            },
            "of the Field table has data but is not static" },
        // The runtime leaves the fields of a type it cannot lay out without offsets, and its
        // compiler asserted on one a method reads (fuzzed).
        { "a type of no layout",
            [](AssemblyBytes& image)
            { image.WriteColumn(kTypeDef, 1, kFlagsColumn, image.Column(kTypeDef, 1, kFlagsColumn) | 0x18); },
            "row 2 of the TypeDef table has a layout that is neither automatic, sequential nor explicit" },
        { "a field of no access", [](AssemblyBytes& image) { image.ChangeFlags(kField, kFlagsColumn, PlainField, 7); },
            "of the Field table has no access" },
        { "field flags no field has",
            [any](AssemblyBytes& image) { image.ChangeFlags(kField, kFlagsColumn, any, 0x4000); },
            "row 1 of the Field table has flag bits 0x4000 that no field has" },
        { "a constant of another type than its field",
            [](AssemblyBytes& image) { ChangeIntegerConstantType(image, 0x0E); }, "of the Field table of type 0x" },
        { "a constant value shorter than its type",
            [](AssemblyBytes& image) { ChangeIntegerConstantType(image, 0x0A); },
            "of the Constant table holds 4 bytes for a value of type 0x0A" },
        { "a constant of no type", [](AssemblyBytes& image) { ChangeIntegerConstantType(image, 0x1C); },
            "of the Constant table has the type 0x1C, which no constant has" },
        { "two constants of one member",
            [](AssemblyBytes& image) {
                image.WriteColumn(
                    kConstant, 1, kConstantParentColumn, image.Column(kConstant, 0, kConstantParentColumn));
            },
            "row 2 of the Constant table names the member of the row above again" },
        { "constants out of their order",
            [](AssemblyBytes& image)
            {
                const uint32_t first = image.Column(kConstant, 0, kConstantParentColumn);
                image.WriteColumn(
                    kConstant, 0, kConstantParentColumn, image.Column(kConstant, 1, kConstantParentColumn));
                image.WriteColumn(kConstant, 1, kConstantParentColumn, first);
            },
            "row 2 of the Constant table is out of the order of its table" },
        { "a parameter's default value without its flag",
            [](AssemblyBytes& image)
            {
                image.ChangeFlags(
                    kParam, kFlagsColumn, [](uint32_t flags) { return (flags & kParamHasDefault) != 0; }, 0,
                    kParamHasDefault);
            },
            "of the Constant table without the flag of a default value" },
        { "a parameter's default value without its constant",
            [](AssemblyBytes& image)
            {
                image.ChangeFlags(
                    kParam, kFlagsColumn, [](uint32_t flags) { return flags == 0; }, kParamHasDefault);
            },
            "of the Param table has a default value without a row of the Constant table" },
        { "parameter flags no parameter has",
            [any](AssemblyBytes& image) { image.ChangeFlags(kParam, kFlagsColumn, any, 0x0100); },
            "row 1 of the Param table has flag bits 0x0100 that no parameter has" },
        { "a parameter past its method's signature",
            [](AssemblyBytes& image)
            {
                const int row = FollowingParameter(image);
                ASSERT_GE(row, 0);
                image.WriteColumn(kParam, static_cast<uint32_t>(row), kParamSequenceColumn, 200);
            },
            "is parameter 200 of a method of" },
        { "parameters out of their order",
            [](AssemblyBytes& image)
            {
                const int row = FollowingParameter(image);
                ASSERT_GE(row, 0);
                image.WriteColumn(kParam, static_cast<uint32_t>(row), kParamSequenceColumn,
                    image.Column(kParam, static_cast<uint32_t>(row) - 1, kParamSequenceColumn));
            },
            "of the Param table is parameter" },
        { "property flags no property has",
            [any](AssemblyBytes& image) { image.ChangeFlags(kProperty, kFlagsColumn, any, 0x0001); },
            "row 1 of the Property table has flag bits 0x0001 that no property has" },
        { "a method of no access", [](AssemblyBytes& image) { ChangeMethod(image, kMethodFlagsColumn, 7); },
            "of the MethodDef table has no access" },
        { "a static method with an instance",
            [](AssemblyBytes& image) { ChangeMethod(image, kMethodFlagsColumn, kMethodStatic); },
            "of the MethodDef table is static, yet its signature has an instance" },
        { "an abstract method with a body",
            [](AssemblyBytes& image) { ChangeMethod(image, kMethodFlagsColumn, kMethodVirtualAbstract); },
            "of the MethodDef table has a body, yet is abstract" },
        { "a method without its body",
            [](AssemblyBytes& image) { ChangeMethod(image, kMethodRVAColumn, 0, 0xFFFFFFFFu); },
            "of the MethodDef table has no body, yet is not abstract" },
        { "a method of native code", [](AssemblyBytes& image) { ChangeMethod(image, kMethodImplColumn, 1); },
            "of the MethodDef table has native code" },
        { "a platform call without its import",
            [](AssemblyBytes& image)
            {
                const int row = PlainMethod(image);
                ASSERT_GE(row, 0);
                image.WriteColumn(kMethodDef, static_cast<uint32_t>(row), kMethodRVAColumn, 0);
                image.WriteColumn(kMethodDef, static_cast<uint32_t>(row), kMethodFlagsColumn,
                    image.Column(kMethodDef, static_cast<uint32_t>(row), kMethodFlagsColumn) | kMethodPInvoke);
            },
            "of the MethodDef table has a platform call without a row of the ImplMap table" },
        { "an import of a field",
            [](AssemblyBytes& image) { image.WriteColumn(kImplMap, 0, kImplMapMemberColumn, (1 << 1) | 0); },
            "row 1 of the ImplMap table imports a field" },
        // The runtime sizes a field by its type; nothing and a pinned type have no size.
        { "a field of no type",
            [](AssemblyBytes& image) { image.Bytes()[image.SignatureOffset(kField, 0, 2) + 1] = 0x01; },
            "row 1 of the Field table has a damaged signature" },
        // The runtime asked the class of the field's type for a layout while it compiled a method
        // that reads it, and stopped on a generic parameter the class does not have (fuzzed).
        { "a field of a type parameter its class does not have",
            [](AssemblyBytes& image)
            {
                const int row = image.RowWithSignature(kField, 2, { 0x06, 0x12 });
                ASSERT_GE(row, 0);
                const size_t type = image.SignatureOffset(kField, static_cast<uint32_t>(row), 2) + 1;
                image.Bytes()[type] = 0x13;
                image.Bytes()[type + 1] = 0x00;
            },
            "of the Field table has a damaged signature" },
        { "a pinned field", [](AssemblyBytes& image) { image.Bytes()[image.SignatureOffset(kField, 0, 2) + 1] = 0x45; },
            "row 1 of the Field table has a damaged signature" },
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

TEST(AssemblyImageCheck, EachMemberRowDamageIsNamed)
{
    const std::string original = TestScriptsAssembly();
    ASSERT_EQ("", AssemblyBytes(original).Fault());
    for (const Damage& damage : MemberDamages())
    {
        AssemblyBytes image(original);
        damage.apply(image);
        const std::string fault = CheckAssemblyImage(image.Bytes().data(), image.Bytes().size());
        EXPECT_NE(std::string::npos, fault.find(damage.fault)) << damage.what << ": " << fault;
    }
}

TEST(AssemblyImageCheck, ATokenPastItsTableInTheCodeNamesTheMethod)
{
    // The runtime asserted on the row when it first compiled the method (the script assembly's
    // 45-flip): a constructor's call of its base constructor, "ldarg.0; call <member reference>".
    AssemblyBytes image(TestScriptsAssembly());
    const auto callsAMemberReference = [](const AssemblyBytes& bytes, size_t body)
    {
        return (bytes.At(body) & 3) == 2 && bytes.At(body + 1) == 0x02 && bytes.At(body + 2) == 0x28
            && bytes.At(body + 6) == 0x0A;
    };
    const int method = image.MethodWithBody(callsAMemberReference);
    ASSERT_GE(method, 0);
    const uint32_t rows = image.Tables().rows[kMemberRef];
    image.WriteU32(image.BodyOffset(static_cast<uint32_t>(method)) + 3, 0x0A000000u | (rows + 1));
    const std::string fault = CheckAssemblyImage(image.Bytes().data(), image.Bytes().size());
    EXPECT_EQ(0u, fault.find("the code of method ")) << fault;
    const std::string named = Format("::%s names row %u of the MemberRef table, which has %u at offset 1",
        image.MethodName(static_cast<uint32_t>(method)), rows + 1, rows)
                                  .c_str();
    EXPECT_NE(std::string::npos, fault.find(named)) << fault;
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
