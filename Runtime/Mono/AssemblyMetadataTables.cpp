// The metadata tables of a managed assembly: their columns, where their rows lie, and the checks
// every row must pass before the runtime decodes it.
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/AssemblyImageFormat.h"

#include <cstring>

namespace AssemblyImage
{
namespace
{
enum ColumnKind : uint8_t
{
    kNone,
    kByte,
    kShort,
    kLong,
    kString,
    kGuid,
    kBlob,
    // A row of another table, 0 for none.
    kIndex,
    // The first row of a run in another table, up to one past its last row; runs never go back.
    kList,
    // A row of one of several tables, the table named by the low bits.
    kCoded,
    // A 16-bit set of flags of one member kind, of which only the kind's own bits may be set.
    kFlags
};

enum Coding : uint8_t
{
    kTypeDefOrRef,
    kHasConstant,
    kHasCustomAttribute,
    kHasFieldMarshal,
    kHasDeclSecurity,
    kMemberRefParent,
    kHasSemantics,
    kMethodDefOrRef,
    kMemberForwarded,
    kImplementation,
    kCustomAttributeType,
    kResolutionScope,
    kTypeOrMethodDef,
    kCodingCount
};

const uint8_t kUnused = 0xFF;

// The flag bits each member kind defines; the runtime decodes the others as what they would mean
// in a later version, or asserts on them.
enum FlagSet : uint8_t
{
    kFieldFlags,
    kParamFlags,
    kPropertyFlags,
    kEventFlags,
    kFlagSetCount
};

struct FlagRule
{
    const char* member;
    uint16_t defined;
};

const FlagRule kFlagRules[kFlagSetCount] = {
    // Access, static, init-only, literal, not serialized, RVA, special names, marshal, platform
    // call, default value.
    { "field", 0xB7F7 },
    // In, out, locale, return value, optional, default value, marshal.
    { "parameter", 0x301F },
    // Special names and default value.
    { "property", 0x1600 },
    // Special names.
    { "event", 0x0600 },
};

struct CodedIndex
{
    uint8_t tagBits;
    uint8_t tableCount;
    uint8_t tables[22];
};

const CodedIndex kCodings[kCodingCount] = {
    { 2, 3, { kTypeDef, kTypeRef, kTypeSpec } },
    { 2, 3, { kField, kParam, kProperty } },
    { 5, 22,
        { kMethodDef, kField, kTypeRef, kTypeDef, kParam, kInterfaceImpl, kMemberRef, kModule, kDeclSecurity, kProperty,
            kEvent, kStandAloneSig, kModuleRef, kTypeSpec, kAssembly, kAssemblyRef, kFile, kExportedType,
            kManifestResource, kGenericParam, kGenericParamConstraint, kMethodSpec } },
    { 1, 2, { kField, kParam } },
    { 2, 3, { kTypeDef, kMethodDef, kAssembly } },
    { 3, 5, { kTypeDef, kTypeRef, kModuleRef, kMethodDef, kTypeSpec } },
    { 1, 2, { kEvent, kProperty } },
    { 1, 2, { kMethodDef, kMemberRef } },
    { 1, 2, { kField, kMethodDef } },
    { 2, 3, { kFile, kAssemblyRef, kExportedType } },
    { 3, 5, { kUnused, kUnused, kMethodDef, kMemberRef, kUnused } },
    { 2, 4, { kModule, kModuleRef, kAssemblyRef, kTypeRef } },
    { 1, 2, { kTypeDef, kMethodDef } },
};

struct Column
{
    ColumnKind kind;
    // The table of an index or list, the coding of a coded index.
    uint8_t target;
    // An index or coded index that may name no row; every other one must name a row, since the
    // runtime decodes the row before it.
    bool nullable;
};

struct TableSchema
{
    const char* name;
    Column columns[kMaxColumns];
};

constexpr Column kU8 { kByte, 0, false };
constexpr Column kU16 { kShort, 0, false };
constexpr Column kU32 { kLong, 0, false };
constexpr Column kStr { kString, 0, false };
constexpr Column kGuid16 { kGuid, 0, false };
constexpr Column kBlobIndex { kBlob, 0, false };
constexpr Column Row(uint8_t table)
{
    return { kIndex, table, false };
}
constexpr Column Run(uint8_t table)
{
    return { kList, table, false };
}
constexpr Column Coded(uint8_t coding)
{
    return { kCoded, coding, false };
}
constexpr Column Flags(uint8_t set)
{
    return { kFlags, set, false };
}
// A base type (none for interfaces and the root class), a type reference's scope (none for a type
// exported from this assembly), a resource's file (none for a resource of this file), an event's
// type.
constexpr Column CodedOrNone(uint8_t coding)
{
    return { kCoded, coding, true };
}

// The tables of the compressed metadata form, in table-number order. The pointer and
// edit-and-continue tables belong to the uncompressed form only; an image with any of them is
// refused (their names are null here).
const TableSchema kTables[kTableCount] = {
    { "Module", { kU16, kStr, kGuid16, kGuid16, kGuid16 } },
    { "TypeRef", { CodedOrNone(kResolutionScope), kStr, kStr } },
    { "TypeDef", { kU32, kStr, kStr, CodedOrNone(kTypeDefOrRef), Run(kField), Run(kMethodDef) } },
    { nullptr, {} },
    { "Field", { Flags(kFieldFlags), kStr, kBlobIndex } },
    { nullptr, {} },
    { "MethodDef", { kU32, kU16, kU16, kStr, kBlobIndex, Run(kParam) } },
    { nullptr, {} },
    { "Param", { Flags(kParamFlags), kU16, kStr } },
    { "InterfaceImpl", { Row(kTypeDef), Coded(kTypeDefOrRef) } },
    { "MemberRef", { Coded(kMemberRefParent), kStr, kBlobIndex } },
    { "Constant", { kU8, kU8, Coded(kHasConstant), kBlobIndex } },
    { "CustomAttribute", { Coded(kHasCustomAttribute), Coded(kCustomAttributeType), kBlobIndex } },
    { "FieldMarshal", { Coded(kHasFieldMarshal), kBlobIndex } },
    { "DeclSecurity", { kU16, Coded(kHasDeclSecurity), kBlobIndex } },
    { "ClassLayout", { kU16, kU32, Row(kTypeDef) } },
    { "FieldLayout", { kU32, Row(kField) } },
    { "StandAloneSig", { kBlobIndex } },
    { "EventMap", { Row(kTypeDef), Run(kEvent) } },
    { nullptr, {} },
    { "Event", { Flags(kEventFlags), kStr, CodedOrNone(kTypeDefOrRef) } },
    { "PropertyMap", { Row(kTypeDef), Run(kProperty) } },
    { nullptr, {} },
    { "Property", { Flags(kPropertyFlags), kStr, kBlobIndex } },
    { "MethodSemantics", { kU16, Row(kMethodDef), Coded(kHasSemantics) } },
    { "MethodImpl", { Row(kTypeDef), Coded(kMethodDefOrRef), Coded(kMethodDefOrRef) } },
    { "ModuleRef", { kStr } },
    { "TypeSpec", { kBlobIndex } },
    { "ImplMap", { kU16, Coded(kMemberForwarded), kStr, Row(kModuleRef) } },
    { "FieldRVA", { kU32, Row(kField) } },
    { nullptr, {} },
    { nullptr, {} },
    { "Assembly", { kU32, kU16, kU16, kU16, kU16, kU32, kBlobIndex, kStr, kStr } },
    { "AssemblyProcessor", { kU32 } },
    { "AssemblyOS", { kU32, kU32, kU32 } },
    { "AssemblyRef", { kU16, kU16, kU16, kU16, kU32, kBlobIndex, kStr, kStr, kBlobIndex } },
    { "AssemblyRefProcessor", { kU32, Row(kAssemblyRef) } },
    { "AssemblyRefOS", { kU32, kU32, kU32, Row(kAssemblyRef) } },
    { "File", { kU32, kStr, kBlobIndex } },
    { "ExportedType", { kU32, kU32, kStr, kStr, Coded(kImplementation) } },
    { "ManifestResource", { kU32, kU32, kStr, CodedOrNone(kImplementation) } },
    { "NestedClass", { Row(kTypeDef), Row(kTypeDef) } },
    { "GenericParam", { kU16, kU16, Coded(kTypeOrMethodDef), kStr } },
    { "MethodSpec", { Coded(kMethodDefOrRef), kBlobIndex } },
    { "GenericParamConstraint", { Row(kGenericParam), Coded(kTypeDefOrRef) } },
};

uint32_t ReadLittleEndian(const uint8_t* bytes, uint32_t size)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

uint32_t CodedIndexSize(const Metadata& metadata, const CodedIndex& coding)
{
    uint32_t largest = 0;
    for (uint8_t i = 0; i < coding.tableCount; ++i)
        if (coding.tables[i] != kUnused && metadata.rows[coding.tables[i]] > largest)
            largest = metadata.rows[coding.tables[i]];
    return largest < (1u << (16 - coding.tagBits)) ? 2 : 4;
}

uint32_t ColumnSize(const Metadata& metadata, const Column& column)
{
    switch (column.kind)
    {
    case kByte:
        return 1;
    case kShort:
    case kFlags:
        return 2;
    case kLong:
        return 4;
    case kString:
        return metadata.wideStrings ? 4 : 2;
    case kGuid:
        return metadata.wideGuids ? 4 : 2;
    case kBlob:
        return metadata.wideBlobs ? 4 : 2;
    case kIndex:
    case kList:
        return metadata.rows[column.target] < 0x10000 ? 2 : 4;
    case kCoded:
        return CodedIndexSize(metadata, kCodings[column.target]);
    case kNone:
        break;
    }
    return 0;
}

void LayOutColumns(Metadata& metadata)
{
    for (int table = 0; table < kTableCount; ++table)
    {
        uint32_t offset = 0;
        for (int column = 0; column < kMaxColumns; ++column)
        {
            const uint32_t size = ColumnSize(metadata, kTables[table].columns[column]);
            metadata.columnOffset[table][column] = static_cast<uint8_t>(offset);
            metadata.columnSize[table][column] = static_cast<uint8_t>(size);
            offset += size;
        }
        metadata.rowSize[table] = offset;
    }
}

// Mirrors the runtime's own asserts on heap indices: every string starts inside the heap (whose
// last byte ends it), every blob's length fits, every GUID is one of the heap's.
const char* CheckHeapIndex(const Metadata& metadata, ColumnKind kind, uint32_t value)
{
    switch (kind)
    {
    case kString:
        return value < metadata.strings.size ? nullptr : "names a string past the string heap";
    case kGuid:
        return value <= metadata.guids.size / 16 ? nullptr : "names a GUID past the GUID heap";
    case kBlob:
    {
        const uint8_t* data;
        uint32_t size;
        return FindBlob(metadata, value, data, size) ? nullptr : "names a blob past the blob heap";
    }
    default:
        return nullptr;
    }
}

const char* const kNoRow = "names no row where it needs one";
const char* const kPastTable = "names a row past the end of its table";

const char* CheckIndex(const Metadata& metadata, const Column& column, uint32_t value)
{
    if (value == 0 && !column.nullable)
        return kNoRow;
    return value > metadata.rows[column.target] ? kPastTable : nullptr;
}

const char* CheckCodedIndex(const Metadata& metadata, const Column& column, uint32_t value)
{
    const CodedIndex& coding = kCodings[column.target];
    const uint32_t tag = value & ((1u << coding.tagBits) - 1);
    const uint32_t row = value >> coding.tagBits;
    if (value == 0 && column.nullable)
        return nullptr;
    if (tag >= coding.tableCount || coding.tables[tag] == kUnused)
        return "holds a coded index of no table";
    if (row == 0)
        return kNoRow;
    return row > metadata.rows[coding.tables[tag]] ? kPastTable : nullptr;
}

// A run of members starts at a row of the member table or one past its end, and the runs of
// consecutive owners never go back: the runtime counts each run as the next start minus this one.
const char* CheckList(const Metadata& metadata, int table, uint32_t row, int column, uint32_t value)
{
    const uint32_t members = metadata.rows[kTables[table].columns[column].target];
    if (value == 0 || value > members + 1)
        return "starts its member list outside the member table";
    if (row > 0 && value < ReadColumn(metadata, table, row - 1, column))
        return "starts its member list before the list of the row above";
    return nullptr;
}
// An attribute's constructor is a method defined here, or a member of a class referred to by name:
// the runtime resolves the attribute classes of an assembly while it loads it, and knows no other
// kind of constructor reference there (a compiler names a constructor of its own module by its
// method, never as a member reference). Its value starts with the prolog 0x0001, which the
// runtime's compiler asserts on when it reads the attributes of a method it compiles.
std::string CheckAttributes(const Metadata& metadata)
{
    const int kTypeColumn = 1;
    const int kParentColumn = 0;
    const int kValueColumn = 2;
    const uint32_t kMemberRefTag = 3;
    const uint32_t kTypeRefParent = 1;
    for (uint32_t row = 0; row < metadata.rows[kCustomAttribute]; ++row)
    {
        const uint8_t* value;
        uint32_t size;
        if (!FindBlob(metadata, ReadColumn(metadata, kCustomAttribute, row, kValueColumn), value, size) || size < 2
            || value[0] != 0x01 || value[1] != 0x00)
            return RowFault(kCustomAttribute, row, "holds a value without its prolog");
        const uint32_t constructor = ReadColumn(metadata, kCustomAttribute, row, kTypeColumn);
        if ((constructor & 7) != kMemberRefTag)
            continue;
        const uint32_t parent = ReadColumn(metadata, kMemberRef, (constructor >> 3) - 1, kParentColumn) & 7;
        if (parent != kTypeRefParent)
            return RowFault(kCustomAttribute, row, "names a constructor of no attribute class");
    }
    return std::string();
}

} // namespace

const char* TableName(int table)
{
    return kTables[table].name;
}

std::string RowFault(int table, uint32_t row, const std::string& fault)
{
    return Format("row %u of the %s table %s", row + 1, kTables[table].name, fault.c_str()).c_str();
}

const char* HeapString(const Metadata& metadata, uint32_t index)
{
    return reinterpret_cast<const char*>(metadata.strings.data + index);
}

bool FindBlob(const Metadata& metadata, uint32_t index, const uint8_t*& data, uint32_t& size)
{
    return FindHeapItem(metadata.blobs, index, data, size);
}

bool FindHeapItem(const Heap& heap, uint32_t index, const uint8_t*& data, uint32_t& size)
{
    if (index >= heap.size)
        return false;
    const uint8_t* begin = heap.data + index;
    const uint32_t left = heap.size - index;
    uint32_t lengthBytes;
    if ((begin[0] & 0x80) == 0)
    {
        lengthBytes = 1;
        size = begin[0];
    }
    else if ((begin[0] & 0xC0) == 0x80)
    {
        lengthBytes = 2;
        if (left < 2)
            return false;
        size = (static_cast<uint32_t>(begin[0] & 0x3F) << 8) | begin[1];
    }
    else if ((begin[0] & 0xE0) == 0xC0)
    {
        lengthBytes = 4;
        if (left < 4)
            return false;
        size = (static_cast<uint32_t>(begin[0] & 0x1F) << 24) | (static_cast<uint32_t>(begin[1]) << 16)
            | (static_cast<uint32_t>(begin[2]) << 8) | begin[3];
    }
    else
        return false;
    if (size > left - lengthBytes)
        return false;
    data = begin + lengthBytes;
    return true;
}

bool IsTypeDefOrRefRow(const Metadata& metadata, uint32_t tag, uint32_t row)
{
    const CodedIndex& coding = kCodings[kTypeDefOrRef];
    return tag < coding.tableCount && row >= 1 && row <= metadata.rows[coding.tables[tag]];
}

std::string PlaceTables(const uint8_t* stream, uint32_t size, Metadata& metadata)
{
    // Reserved (4), major and minor version, heap sizes, reserved, the valid and sorted masks.
    const uint32_t kHeaderSize = 24;
    if (size < kHeaderSize)
        return "its table stream is too short for its header";
    const uint8_t heapSizes = stream[6];
    metadata.wideStrings = (heapSizes & 0x01) != 0;
    metadata.wideGuids = (heapSizes & 0x02) != 0;
    metadata.wideBlobs = (heapSizes & 0x04) != 0;
    uint64_t valid = 0;
    memcpy(&valid, stream + 8, sizeof(valid));
    uint32_t position = kHeaderSize;
    for (int table = 0; table < 64; ++table)
    {
        if ((valid & (1ull << table)) == 0)
            continue;
        if (table >= kTableCount || kTables[table].name == nullptr)
            return Format("its table stream has a table (0x%02X) of no compressed image", table).c_str();
        if (size - position < 4)
            return "its table stream is too short for its row counts";
        metadata.rows[table] = ReadLittleEndian(stream + position, 4);
        position += 4;
    }
    LayOutColumns(metadata);
    for (int table = 0; table < kTableCount; ++table)
    {
        const uint64_t bytes = static_cast<uint64_t>(metadata.rows[table]) * metadata.rowSize[table];
        if (bytes > size - position)
            return Format("its %s table does not fit its table stream", kTables[table].name).c_str();
        metadata.tableData[table] = stream + position;
        position += static_cast<uint32_t>(bytes);
    }
    return std::string();
}

uint32_t ReadColumn(const Metadata& metadata, int table, uint32_t row, int column)
{
    const uint8_t* bytes = metadata.tableData[table] + static_cast<size_t>(row) * metadata.rowSize[table];
    return ReadLittleEndian(bytes + metadata.columnOffset[table][column], metadata.columnSize[table][column]);
}

std::string CheckTableRows(const Metadata& metadata)
{
    if (metadata.strings.size > 0 && metadata.strings.data[metadata.strings.size - 1] != 0)
        return "its string heap does not end a string";
    // The runtime takes the module's name and identity from the first row (it asserts that there
    // is a GUID heap), and an assembly has one module.
    if (metadata.guids.data == nullptr)
        return "it has no GUID heap";
    if (metadata.rows[kModule] != 1)
        return "it has no single row of the Module table";
    const int kModuleIdentity = 2;
    if (ReadColumn(metadata, kModule, 0, kModuleIdentity) == 0)
        return "its module has no identity";
    if (metadata.rows[kAssembly] > 1)
        return "it has more than one row of the Assembly table";
    for (int table = 0; table < kTableCount; ++table)
    {
        if (kTables[table].name == nullptr)
            continue;
        for (uint32_t row = 0; row < metadata.rows[table]; ++row)
        {
            for (int column = 0; column < kMaxColumns; ++column)
            {
                const Column& schema = kTables[table].columns[column];
                if (schema.kind == kNone)
                    break;
                const uint32_t value = ReadColumn(metadata, table, row, column);
                const char* fault = nullptr;
                switch (schema.kind)
                {
                case kString:
                case kGuid:
                case kBlob:
                    fault = CheckHeapIndex(metadata, schema.kind, value);
                    break;
                case kIndex:
                    fault = CheckIndex(metadata, schema, value);
                    break;
                case kList:
                    fault = CheckList(metadata, table, row, column, value);
                    break;
                case kCoded:
                    fault = CheckCodedIndex(metadata, schema, value);
                    break;
                case kFlags:
                {
                    const FlagRule& rule = kFlagRules[schema.target];
                    const uint32_t undefined = value & ~uint32_t(rule.defined);
                    if (undefined != 0)
                        return RowFault(
                            table, row, Format("has flag bits 0x%04X that no %s has", undefined, rule.member).c_str());
                    break;
                }
                default:
                    break;
                }
                if (fault != nullptr)
                    return RowFault(table, row, fault);
            }
        }
    }
    return CheckAttributes(metadata);
}
} // namespace AssemblyImage
