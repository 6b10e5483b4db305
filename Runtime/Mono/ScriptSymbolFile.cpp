#include "Runtime/Mono/ScriptSymbolFile.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Mono/MonoInitialization.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// Named as the file is: the engine's sources are compiled together in batches.
namespace ScriptSymbolFile
{
namespace
{
// The file's layout, as the runtime reads it: a header, then a table of offsets into the file.
const uint64_t kMagic = 0x45e82623fd7fa614ULL;
const uint32_t kMajorVersion = 50;
const size_t kGuidOffset = 16;
const size_t kGuidSize = 16;
const size_t kOffsetTableStart = kGuidOffset + kGuidSize;
enum OffsetTableField
{
    kTotalFileSize,
    kDataSectionOffset,
    kDataSectionSize,
    kCompileUnitCount,
    kCompileUnitTableOffset,
    kCompileUnitTableSize,
    kSourceCount,
    kSourceTableOffset,
    kSourceTableSize,
    kMethodCount,
    kMethodTableOffset,
    kMethodTableSize,
    kTypeCount,
    kAnonymousScopeCount,
    kAnonymousScopeTableOffset,
    kAnonymousScopeTableSize,
    kLineNumberTableLineBase,
    kLineNumberTableLineRange,
    kLineNumberTableOpcodeBase,
    kIsAspxSource,
    kOffsetTableFieldCount
};
const size_t kHeaderSize = kOffsetTableStart + kOffsetTableFieldCount * sizeof(uint32_t);
// A source entry is its index and data offset; a method entry its token, data offset and line table.
const size_t kSourceEntrySize = 2 * sizeof(uint32_t);
const size_t kMethodEntrySize = 3 * sizeof(uint32_t);
static_assert(kHeaderSize == 112, "the header and offset table the runtime reads");

uint32_t ReadU32(const char* data, size_t offset)
{
    uint32_t value;
    memcpy(&value, data + offset, sizeof(value));
    return value;
}

uint32_t Field(const char* data, OffsetTableField field)
{
    return ReadU32(data, kOffsetTableStart + field * sizeof(uint32_t));
}

// The GUID bytes written the way the runtime writes an image's GUID.
std::string GuidText(const unsigned char* guid)
{
    char text[37];
    snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid[3],
        guid[2], guid[1], guid[0], guid[5], guid[4], guid[7], guid[6], guid[8], guid[9], guid[10], guid[11], guid[12],
        guid[13], guid[14], guid[15]);
    return text;
}

bool GuidBytes(const char* text, unsigned char* guid)
{
    static const int kOrder[16] = { 3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15 };
    int byte = 0;
    for (const char* at = text; *at != 0 && byte < 16; ++at)
    {
        if (*at == '-')
            continue;
        unsigned value = 0;
        if (sscanf(at, "%2x", &value) != 1)
            return false;
        guid[kOrder[byte++]] = static_cast<unsigned char>(value);
        ++at;
        if (*at == 0)
            break;
    }
    return byte == 16 && GuidText(guid) == text;
}

bool Fits(uint64_t offset, uint64_t length, size_t size)
{
    return offset <= size && length <= size - offset;
}

// The instructions of a line program below its special ones, and the extended instructions (after
// a 0 and their length) the runtime knows.
const uint8_t kExtended = 0;
const uint8_t kCopy = 1;
const uint8_t kAdvanceOffset = 2;
const uint8_t kAdvanceLine = 3;
const uint8_t kSetSource = 4;
const uint8_t kConstantAddOffset = 8;
const uint8_t kEndSequence = 1;
const uint8_t kFirstOwnExtension = 0x40;
const uint8_t kLastOwnExtension = 0x7F;

// A number of the line programs and entries in its variable-length form: at most five bytes, all
// before the end.
bool ReadNumber(const char* data, size_t size, size_t& at, uint32_t& value)
{
    value = 0;
    for (int shift = 0; shift < 35 && at < size; shift += 7)
    {
        const uint8_t byte = static_cast<uint8_t>(data[at++]);
        value |= static_cast<uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

// A source's entry data: its file's name (a length, then the bytes), then the 16 bytes of its
// checksum's kind, the 16 of the checksum and the byte that says whether it was generated.
bool SourceNameFits(const char* data, size_t size, uint32_t source)
{
    const size_t entry = Field(data, kSourceTableOffset) + static_cast<size_t>(source - 1) * kSourceEntrySize;
    size_t at = ReadU32(data, entry + sizeof(uint32_t));
    uint32_t length;
    return ReadNumber(data, size, at, length) && Fits(at, static_cast<uint64_t>(length) + 33, size);
}

// A method's line program, which the runtime runs to its end to find the line of an instruction:
// it must end before the file does, and name sources the file has.
std::string CheckLineProgram(const char* data, size_t size, size_t at)
{
    const uint32_t opcodeBase = Field(data, kLineNumberTableOpcodeBase);
    const uint32_t sources = Field(data, kSourceCount);
    while (at < size)
    {
        const uint8_t opcode = static_cast<uint8_t>(data[at++]);
        uint32_t value;
        if (opcode == kExtended)
        {
            // A length of one byte, then the extended opcode and its operands.
            if (at >= size || (data[at] & 0x80) != 0 || data[at] == 0 || !Fits(at + 1, uint8_t(data[at]), size))
                return "a line program whose extended instruction runs past its end";
            const size_t end = at + 1 + static_cast<uint8_t>(data[at]);
            const uint8_t extended = static_cast<uint8_t>(data[at + 1]);
            if (extended == kEndSequence)
                return std::string();
            if (extended < kFirstOwnExtension || extended > kLastOwnExtension)
                return "a line program with an extended instruction of no kind";
            at = end;
        }
        else if (opcode >= opcodeBase || opcode == kCopy || opcode == kConstantAddOffset)
            continue;
        else if (opcode == kAdvanceOffset || opcode == kAdvanceLine)
        {
            if (!ReadNumber(data, size, at, value))
                return "a line program whose instruction runs past its end";
        }
        else if (opcode == kSetSource)
        {
            if (!ReadNumber(data, size, at, value))
                return "a line program whose instruction runs past its end";
            if (value == 0 || value > sources)
                return "a line program naming source " + std::to_string(value) + " of " + std::to_string(sources);
            if (!SourceNameFits(data, size, value))
                return "a line program naming a source whose name lies past its end";
        }
        else
            return "a line program with an instruction of no kind";
    }
    return "a line program without an end";
}

// A method's entry data: the numbers of its compile unit, its local variable table, its
// namespace, its code block and scope variable tables, its real name and its flags.
std::string CheckMethodData(const char* data, size_t size, size_t at)
{
    const uint32_t units = Field(data, kCompileUnitCount);
    uint32_t unit;
    if (!ReadNumber(data, size, at, unit))
        return "data that runs past its end";
    if (unit == 0 || unit > units)
        return "data naming compile unit " + std::to_string(unit) + " of " + std::to_string(units);
    for (int number = 1; number < 7; ++number)
    {
        uint32_t value;
        if (!ReadNumber(data, size, at, value))
            return "data that runs past its end";
    }
    return std::string();
}

// The line programs and data of the methods, and the name of every source a program starts in (the
// first): the runtime reads them unchecked when it writes a frame's file and line.
std::string CheckMethods(const char* data, size_t size)
{
    const uint32_t methods = Field(data, kMethodCount);
    if (methods > 0 && Field(data, kLineNumberTableLineRange) == 0)
        return "its line programs have a line range of 0";
    // A program that names no source is in the first.
    if (methods > 0 && Field(data, kSourceCount) == 0)
        return "its methods have no source";
    if (methods > 0 && !SourceNameFits(data, size, 1))
        return "the name of its first source lies past its end";
    for (uint32_t method = 0; method < methods; ++method)
    {
        const size_t entry = Field(data, kMethodTableOffset) + static_cast<size_t>(method) * kMethodEntrySize;
        std::string fault = CheckMethodData(data, size, ReadU32(data, entry + sizeof(uint32_t)));
        if (fault.empty())
            fault = CheckLineProgram(data, size, ReadU32(data, entry + 2 * sizeof(uint32_t)));
        if (!fault.empty())
            return "method " + std::to_string(method) + " of its method table has " + fault;
    }
    return std::string();
}

std::string CheckEntries(const char* data, size_t size, OffsetTableField table, uint32_t count, size_t entrySize)
{
    const uint32_t start = Field(data, table);
    for (uint32_t index = 0; index < count; ++index)
    {
        const size_t entry = start + static_cast<size_t>(index) * entrySize;
        // Every field after the first is an offset into the file.
        for (size_t field = sizeof(uint32_t); field < entrySize; field += sizeof(uint32_t))
        {
            if (ReadU32(data, entry + field) >= size)
                return "entry " + std::to_string(index) + " of its "
                    + (table == kMethodTableOffset ? "method" : "source") + " table points past its end";
        }
    }
    return std::string();
}
} // namespace

std::string Check(const char* data, size_t size, const char* imageGuid)
{
    if (size < kHeaderSize)
        return "it is shorter than its header";
    uint64_t magic;
    memcpy(&magic, data, sizeof(magic));
    if (magic != kMagic)
        return "it is no symbol file";
    if (ReadU32(data, sizeof(magic)) != kMajorVersion)
        return "its version is not " + std::to_string(kMajorVersion);
    if (imageGuid == nullptr || GuidText(reinterpret_cast<const unsigned char*>(data) + kGuidOffset) != imageGuid)
        return "it belongs to another build of the assembly";
    if (Field(data, kTotalFileSize) != size)
        return "its length is not the one it gives";
    struct Table
    {
        OffsetTableField offset;
        OffsetTableField length;
        const char* name;
    };
    static const Table kTables[] = {
        { kDataSectionOffset, kDataSectionSize, "data section" },
        { kCompileUnitTableOffset, kCompileUnitTableSize, "compile unit table" },
        { kSourceTableOffset, kSourceTableSize, "source table" },
        { kMethodTableOffset, kMethodTableSize, "method table" },
        { kAnonymousScopeTableOffset, kAnonymousScopeTableSize, "anonymous scope table" },
    };
    for (const Table& table : kTables)
    {
        if (!Fits(Field(data, table.offset), Field(data, table.length), size))
            return std::string("its ") + table.name + " lies past its end";
    }
    const uint32_t sources = Field(data, kSourceCount);
    const uint32_t methods = Field(data, kMethodCount);
    if (static_cast<uint64_t>(sources) * kSourceEntrySize > Field(data, kSourceTableSize))
        return "its source table is shorter than its sources";
    if (static_cast<uint64_t>(methods) * kMethodEntrySize > Field(data, kMethodTableSize))
        return "its method table is shorter than its methods";
    std::string fault = CheckEntries(data, size, kSourceTableOffset, sources, kSourceEntrySize);
    if (fault.empty())
        fault = CheckEntries(data, size, kMethodTableOffset, methods, kMethodEntrySize);
    return fault.empty() ? CheckMethods(data, size) : fault;
}

std::string Empty(const char* imageGuid)
{
    std::string bytes(kHeaderSize, '\0');
    memcpy(&bytes[0], &kMagic, sizeof(kMagic));
    memcpy(&bytes[sizeof(kMagic)], &kMajorVersion, sizeof(kMajorVersion));
    unsigned char guid[kGuidSize] = {};
    if (imageGuid != nullptr)
        GuidBytes(imageGuid, guid);
    memcpy(&bytes[kGuidOffset], guid, kGuidSize);
    uint32_t fields[kOffsetTableFieldCount] = {};
    fields[kTotalFileSize] = static_cast<uint32_t>(kHeaderSize);
    for (OffsetTableField offset : { kDataSectionOffset, kCompileUnitTableOffset, kSourceTableOffset,
             kMethodTableOffset, kAnonymousScopeTableOffset })
        fields[offset] = static_cast<uint32_t>(kHeaderSize);
    // The line table's coding, as the compiler writes it; no table uses it.
    fields[kLineNumberTableLineBase] = static_cast<uint32_t>(-1);
    fields[kLineNumberTableLineRange] = 8;
    fields[kLineNumberTableOpcodeBase] = 9;
    memcpy(&bytes[kOffsetTableStart], fields, sizeof(fields));
    return bytes;
}

void OpenFor(MonoImage* image, const std::string& assemblyPath)
{
    if (image == nullptr || !mono_debug_enabled())
        return;
    const char* guid = mono_image_get_guid(image);
    std::string bytes;
    if (!ReadStringFromFile(&bytes, MdbFile(assemblyPath)) || !Check(bytes.data(), bytes.size(), guid).empty())
        bytes = Empty(guid);
    // The runtime keeps its own copy of the bytes.
    mono_debug_open_image_from_memory(
        image, reinterpret_cast<const mono_byte*>(bytes.data()), static_cast<int>(bytes.size()));
}
} // namespace ScriptSymbolFile
