// The headers of a managed assembly's image, down to its metadata streams and method bodies; the
// tables and signatures have their own files.
#include "Runtime/Mono/AssemblyImageCheck.h"

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/BoundedReader.h"
#include "Runtime/Mono/AssemblyImageFormat.h"

#include <cstring>
#include <vector>

namespace AssemblyImage
{
namespace
{
const uint16_t kDosSignature = 0x5A4D; // "MZ"
const uint32_t kPESignature = 0x00004550; // "PE\0\0"
const uint16_t kPE32 = 0x10B;
const uint16_t kPE32Plus = 0x20B;
const uint32_t kDebugDirectory = 6;
const uint32_t kCLIHeaderDirectory = 14;
const uint32_t kCLIHeaderSize = 72;
const uint32_t kMetadataSignature = 0x424A5342; // "BSJB"
const uint32_t kMaxStreamName = 32;

struct Directory
{
    uint32_t address;
    uint32_t size;
};

// The sections of the file and the addresses they are mapped at.
class ImageSections
{
public:
    // The bytes of [address, address + size) when one section holds them all, else null.
    const uint8_t* Map(uint32_t address, uint32_t size) const
    {
        for (const Section& section : m_Sections)
        {
            if (address < section.virtualAddress)
                continue;
            const uint32_t offset = address - section.virtualAddress;
            if (offset < section.rawSize && size <= section.rawSize - offset)
                return m_File + section.rawOffset + offset;
        }
        return nullptr;
    }
    size_t FileSize() const { return m_FileSize; }
    // How many bytes from address on one section holds (0 when none maps it).
    uint32_t MappedFrom(uint32_t address) const
    {
        for (const Section& section : m_Sections)
            if (address >= section.virtualAddress && address - section.virtualAddress < section.rawSize)
                return section.rawSize - (address - section.virtualAddress);
        return 0;
    }

    const uint8_t* m_File = nullptr;
    size_t m_FileSize = 0;
    std::vector<Section> m_Sections;
    // The data directories the runtime reads.
    Directory m_Debug = {};
    Directory m_CLIHeader = {};
};

Directory ReadDirectory(BoundedReader directories, uint32_t index)
{
    Directory directory = {};
    if (directories.Skip(index * 8))
    {
        directory.address = directories.Read<uint32_t>();
        directory.size = directories.Read<uint32_t>();
    }
    return directories.Failed() ? Directory {} : directory;
}

std::string ReadPEHeaders(BoundedReader file, ImageSections& sections)
{
    if (file.Read<uint16_t>() != kDosSignature || !file.Skip(0x3C - 2))
        return "it has no DOS header";
    const uint32_t peOffset = file.Read<uint32_t>();
    BoundedReader pe(file.Begin(), file.End() - file.Begin());
    if (file.Failed() || !pe.Skip(peOffset) || pe.Read<uint32_t>() != kPESignature)
        return "it has no PE header";
    pe.Skip(2);
    const uint16_t sectionCount = pe.Read<uint16_t>();
    pe.Skip(12);
    const uint16_t optionalSize = pe.Read<uint16_t>();
    pe.Skip(2);
    const uint8_t* optional = pe.Take(optionalSize);
    if (pe.Failed())
        return "its PE header is cut off";
    BoundedReader header(optional, optionalSize);
    const uint16_t magic = header.Read<uint16_t>();
    if (magic != kPE32 && magic != kPE32Plus)
        return "its optional header is of no known kind";
    const size_t countOffset = magic == kPE32 ? 92 : 108;
    header.Skip(countOffset - 2);
    const uint32_t directoryCount = header.Read<uint32_t>();
    if (header.Failed() || directoryCount <= kCLIHeaderDirectory || !header.HasRoomFor(kCLIHeaderDirectory + 1, 8))
        return "its optional header has no CLI header directory";
    sections.m_Debug = ReadDirectory(header, kDebugDirectory);
    sections.m_CLIHeader = ReadDirectory(header, kCLIHeaderDirectory);

    if (sectionCount == 0 || !pe.HasRoomFor(sectionCount, 40))
        return "its section table is cut off";
    sections.m_File = file.Begin();
    const size_t fileSize = static_cast<size_t>(file.End() - file.Begin());
    sections.m_FileSize = fileSize;
    for (uint16_t i = 0; i < sectionCount; ++i)
    {
        BoundedReader entry(pe.Take(40), 40);
        entry.Skip(12);
        Section section;
        section.virtualAddress = entry.Read<uint32_t>();
        section.rawSize = entry.Read<uint32_t>();
        section.rawOffset = entry.Read<uint32_t>();
        if (section.rawOffset > fileSize || section.rawSize > fileSize - section.rawOffset)
            return Format("its section %u lies outside the file", i + 1).c_str();
        sections.m_Sections.push_back(section);
    }
    return std::string();
}

std::string ReadMetadataRoot(const uint8_t* root, uint32_t size, Metadata& metadata)
{
    BoundedReader reader(root, size);
    if (reader.Read<uint32_t>() != kMetadataSignature)
        return "its metadata has no signature";
    reader.Skip(8);
    const uint32_t versionLength = reader.Read<uint32_t>();
    if (reader.Failed() || versionLength > 255 || !reader.Skip(versionLength) || !reader.Align(4) || !reader.Skip(2))
        return "its metadata header is cut off";
    const uint16_t streamCount = reader.Read<uint16_t>();
    if (reader.Failed())
        return "its metadata header is cut off";
    const uint8_t* tables = nullptr;
    uint32_t tablesSize = 0;
    for (uint16_t i = 0; i < streamCount; ++i)
    {
        const uint32_t offset = reader.Read<uint32_t>();
        const uint32_t streamSize = reader.Read<uint32_t>();
        const char* name;
        size_t nameLength;
        if (!reader.ReadCString(name, nameLength) || nameLength > kMaxStreamName || !reader.Align(4))
            return "its stream headers are cut off";
        if (offset > size || streamSize > size - offset)
            return Format("its stream %s lies outside the metadata", name).c_str();
        const Heap heap = { root + offset, streamSize };
        if (strcmp(name, "#~") == 0)
        {
            tables = heap.data;
            tablesSize = heap.size;
        }
        else if (strcmp(name, "#-") == 0)
            return "its tables are in the uncompressed form";
        else if (strcmp(name, "#Strings") == 0)
            metadata.strings = heap;
        else if (strcmp(name, "#US") == 0)
            metadata.userStrings = heap;
        else if (strcmp(name, "#Blob") == 0)
            metadata.blobs = heap;
        else if (strcmp(name, "#GUID") == 0)
            metadata.guids = heap;
    }
    if (tables == nullptr)
        return "its metadata has no table stream";
    return PlaceTables(tables, tablesSize, metadata);
}

bool IsTypeToken(const Metadata& metadata, uint32_t token)
{
    const uint32_t row = token & 0xFFFFFF;
    switch (token >> 24)
    {
    case kTypeDef:
        return IsTypeDefOrRefRow(metadata, 0, row);
    case kTypeRef:
        return IsTypeDefOrRefRow(metadata, 1, row);
    case kTypeSpec:
        return IsTypeDefOrRefRow(metadata, 2, row);
    default:
        return false;
    }
}

// The exception clauses after a fat body's code: each protects and handles ranges of the code.
bool CheckExceptionSections(const ImageSections& sections, uint32_t address, uint32_t codeSize,
    const Metadata& metadata, std::vector<uint32_t>& clauseEdges)
{
    const uint8_t kExceptionTable = 0x01;
    const uint8_t kFatSection = 0x40;
    const uint8_t kMoreSections = 0x80;
    for (bool more = true; more;)
    {
        address = (address + 3) & ~3u;
        const uint8_t* header = sections.Map(address, 4);
        if (header == nullptr)
            return false;
        const uint8_t kind = header[0];
        const bool fat = (kind & kFatSection) != 0;
        const uint32_t dataSize = fat ? (header[1] | (header[2] << 8) | (header[3] << 16)) : header[1];
        const uint32_t clauseSize = fat ? 24 : 12;
        if ((kind & kExceptionTable) == 0 || dataSize < 4 || (dataSize - 4) % clauseSize != 0)
            return false;
        const uint8_t* data = sections.Map(address, dataSize);
        if (data == nullptr)
            return false;
        BoundedReader clauses(data + 4, dataSize - 4);
        while (!clauses.IsAtEnd())
        {
            uint32_t flags, tryOffset, tryLength, handlerOffset, handlerLength, extra;
            if (fat)
            {
                flags = clauses.Read<uint32_t>();
                tryOffset = clauses.Read<uint32_t>();
                tryLength = clauses.Read<uint32_t>();
                handlerOffset = clauses.Read<uint32_t>();
                handlerLength = clauses.Read<uint32_t>();
            }
            else
            {
                flags = clauses.Read<uint16_t>();
                tryOffset = clauses.Read<uint16_t>();
                tryLength = clauses.Read<uint8_t>();
                handlerOffset = clauses.Read<uint16_t>();
                handlerLength = clauses.Read<uint8_t>();
            }
            extra = clauses.Read<uint32_t>();
            if (clauses.Failed() || tryOffset > codeSize || tryLength > codeSize - tryOffset || handlerOffset > codeSize
                || handlerLength > codeSize - handlerOffset)
                return false;
            // A typed clause names the class it catches; a filter clause where its filter starts.
            if (flags == 0 && !IsTypeToken(metadata, extra))
                return false;
            if (flags == 1 && extra >= codeSize)
                return false;
            clauseEdges.insert(
                clauseEdges.end(), { tryOffset, tryOffset + tryLength, handlerOffset, handlerOffset + handlerLength });
            if (flags == 1)
                clauseEdges.push_back(extra);
        }
        address += dataSize;
        more = (kind & kMoreSections) != 0;
    }
    return true;
}

// A method body's header and exception clauses; true with where its code lies and the edges of
// its clauses' blocks when they hold.
bool CheckMethodBody(const ImageSections& sections, uint32_t address, const Metadata& metadata, const uint8_t*& code,
    uint32_t& codeSize, std::vector<uint32_t>& clauseEdges)
{
    const uint8_t kTinyFormat = 0x2;
    const uint8_t kFatFormat = 0x3;
    const uint16_t kMoreSects = 0x8;
    const uint32_t kFatHeaderSize = 12;
    const uint8_t* first = sections.Map(address, 1);
    if (first == nullptr)
        return false;
    if ((first[0] & 3) == kTinyFormat)
    {
        codeSize = first[0] >> 2;
        code = sections.Map(address, 1 + codeSize);
        code = code != nullptr ? code + 1 : nullptr;
        return code != nullptr;
    }
    if ((first[0] & 3) != kFatFormat)
        return false;
    const uint8_t* header = sections.Map(address, kFatHeaderSize);
    if (header == nullptr)
        return false;
    BoundedReader reader(header, kFatHeaderSize);
    const uint16_t flagsAndSize = reader.Read<uint16_t>();
    reader.Skip(2);
    codeSize = reader.Read<uint32_t>();
    const uint32_t locals = reader.Read<uint32_t>();
    if ((flagsAndSize >> 12) != kFatHeaderSize / 4 || sections.MappedFrom(address) - kFatHeaderSize < codeSize)
        return false;
    code = header + kFatHeaderSize;
    const uint32_t localsRow = locals & 0xFFFFFF;
    if (locals != 0
        && ((locals >> 24) != kStandAloneSig || localsRow == 0 || localsRow > metadata.rows[kStandAloneSig]))
        return false;
    return (flagsAndSize & kMoreSects) == 0
        || CheckExceptionSections(sections, address + kFatHeaderSize + codeSize, codeSize, metadata, clauseEdges);
}

// "Namespace.Type::Method", for the errors about a method's body (row counted from 0).
std::string MethodName(const Metadata& metadata, uint32_t method)
{
    const int kTypeName = 1;
    const int kTypeNamespace = 2;
    const int kTypeMethods = 5;
    const int kMethodName = 3;
    // The type lists its methods from its method-list row up to the next type's.
    uint32_t owner = 0;
    for (uint32_t type = 0; type < metadata.rows[kTypeDef]; ++type)
        if (ReadColumn(metadata, kTypeDef, type, kTypeMethods) <= method + 1)
            owner = type;
    std::string name;
    if (metadata.rows[kTypeDef] > 0)
    {
        const char* space = HeapString(metadata, ReadColumn(metadata, kTypeDef, owner, kTypeNamespace));
        if (space[0] != 0)
            name.append(space).append(".");
        name.append(HeapString(metadata, ReadColumn(metadata, kTypeDef, owner, kTypeName))).append("::");
    }
    return name.append(HeapString(metadata, ReadColumn(metadata, kMethodDef, method, kMethodName)));
}

// The headers down to the metadata streams, with the tables placed.
std::string ReadHeaders(const void* data, size_t size, ImageSections& sections, Metadata& metadata)
{
    if (size > 0xFFFFFFFFu)
        return "it is larger than an image can be";
    std::string fault = ReadPEHeaders(BoundedReader(data, size), sections);
    if (!fault.empty())
        return fault;
    const uint8_t* cli = sections.Map(sections.m_CLIHeader.address, kCLIHeaderSize);
    if (cli == nullptr)
        return "its CLI header lies outside its sections";
    BoundedReader cliHeader(cli, kCLIHeaderSize);
    cliHeader.Skip(8);
    const uint32_t metadataAddress = cliHeader.Read<uint32_t>();
    const uint32_t metadataSize = cliHeader.Read<uint32_t>();
    const uint8_t* root = sections.Map(metadataAddress, metadataSize);
    if (root == nullptr || metadataSize == 0)
        return "its metadata lies outside its sections";
    return ReadMetadataRoot(root, metadataSize, metadata);
}

// The runtime reads the symbol-file records of the debug directory when it loads an assembly,
// at the file positions they name and without bounds. A record of an embedded symbol file would
// have it inflate and open a second image from the bytes; no game assembly carries one.
std::string CheckDebugDirectory(const ImageSections& sections)
{
    const uint32_t kRecordSize = 28;
    const uint32_t kCodeViewRecord = 2;
    const uint32_t kEmbeddedSymbolsRecord = 17;
    const uint32_t kCodeViewSize = 24; // signature, GUID, age
    const Directory& directory = sections.m_Debug;
    if (directory.size == 0)
        return std::string();
    const uint8_t* records = sections.Map(directory.address, directory.size);
    if (records == nullptr)
        return "its debug directory lies outside its sections";
    BoundedReader reader(records, directory.size - directory.size % kRecordSize);
    while (!reader.IsAtEnd())
    {
        reader.Skip(12);
        const uint32_t type = reader.Read<uint32_t>();
        const uint32_t dataSize = reader.Read<uint32_t>();
        reader.Skip(4);
        const uint32_t position = reader.Read<uint32_t>();
        if (type == kEmbeddedSymbolsRecord)
            return "its debug directory embeds a symbol file";
        if (type == kCodeViewRecord
            && (dataSize < kCodeViewSize || position > sections.FileSize()
                || dataSize > sections.FileSize() - position))
            return "its debug directory names symbols outside the file";
    }
    return std::string();
}

std::string CheckMethodBodies(const ImageSections& sections, const Metadata& metadata)
{
    const uint16_t kCodeTypeMask = 0x3;
    for (uint32_t row = 0; row < metadata.rows[kMethodDef]; ++row)
    {
        const uint32_t address = ReadColumn(metadata, kMethodDef, row, 0);
        const uint32_t implementation = ReadColumn(metadata, kMethodDef, row, 1);
        if (address == 0 || (implementation & kCodeTypeMask) != 0)
            continue;
        const uint8_t* code = nullptr;
        uint32_t codeSize = 0;
        std::vector<uint32_t> clauseEdges;
        if (!CheckMethodBody(sections, address, metadata, code, codeSize, clauseEdges))
            return Format("the body of method %s (row %u) is damaged", MethodName(metadata, row).c_str(), row + 1)
                .c_str();
        const std::string fault = CheckMethodCode(code, codeSize, metadata, clauseEdges);
        if (!fault.empty())
            return Format("the code of method %s %s", MethodName(metadata, row).c_str(), fault.c_str()).c_str();
    }
    for (uint32_t row = 0; row < metadata.rows[kFieldRVA]; ++row)
        if (sections.Map(ReadColumn(metadata, kFieldRVA, row, 0), 1) == nullptr)
            return Format("the data of field RVA row %u lies outside its sections", row + 1).c_str();
    return std::string();
}
} // namespace

std::string ReadMetadata(const void* data, size_t size, Metadata& metadata)
{
    ImageSections sections;
    return ReadHeaders(data, size, sections, metadata);
}
} // namespace AssemblyImage

std::string CheckAssemblyImage(const void* data, size_t size)
{
    using namespace AssemblyImage;
    ImageSections sections;
    Metadata metadata;
    std::string fault = ReadHeaders(data, size, sections, metadata);
    if (fault.empty())
        fault = CheckTableRows(metadata);
    if (fault.empty())
        fault = CheckSignatures(metadata);
    if (fault.empty())
        fault = CheckMemberRows(metadata);
    if (fault.empty())
        fault = CheckTypeRings(metadata);
    if (fault.empty())
        fault = CheckMethodBodies(sections, metadata);
    if (fault.empty())
        fault = CheckDebugDirectory(sections);
    return fault;
}
