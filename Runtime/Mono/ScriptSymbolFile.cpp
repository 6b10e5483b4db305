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
    const std::string sourceFault = CheckEntries(data, size, kSourceTableOffset, sources, kSourceEntrySize);
    return !sourceFault.empty() ? sourceFault : CheckEntries(data, size, kMethodTableOffset, methods, kMethodEntrySize);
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
