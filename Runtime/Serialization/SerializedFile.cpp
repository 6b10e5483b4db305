#include "Runtime/Serialization/SerializedFile.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/BoundedReader.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Serialization/FileCacherRead.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace
{
ByteOrder ByteOrderOf(bool bigEndian)
{
    return bigEndian ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian;
}

size_t MetadataSize(const BoundedReader& metadata)
{
    return metadata.Position() + metadata.Remaining();
}

// What is wrong with the stored type tree at start that the reader refused: a blob's counts, read
// again, may claim more than the metadata holds; else its nodes do not make a tree.
VeltoStr TypeTreeFault(const BoundedReader& metadata, size_t start, int version)
{
    if (!StoresTypeTreeAsBlob(version))
        return "cannot be read: its nodes do not make a tree within the metadata";
    BoundedReader counts(metadata.Begin() + start, MetadataSize(metadata) - start, metadata.Order());
    const uint32_t nodeCount = counts.Read<uint32_t>();
    const uint32_t stringSize = counts.Read<uint32_t>();
    if (counts.Failed())
        return "is cut off before its counts";
    const uint64_t needed = static_cast<uint64_t>(nodeCount) * sizeof(TypeTreeNode) + stringSize;
    if (needed > counts.Remaining())
        return Format("claims %u nodes and %u bytes of names, more than the %zu bytes after its counts", nodeCount,
            stringSize, counts.Remaining());
    return "has nodes whose levels or names do not make a tree";
}

bool ReadHash(BoundedReader& metadata, Hash128& hash)
{
    for (int i = 0; i < 4; ++i)
    {
        if (!metadata.Read(hash.hashData.u32[i]))
            return false;
    }
    return true;
}

// Versions 14 and later pad to a multiple of 4 counted from the metadata's first byte and store
// 64 bits; earlier versions store 32 bits.
bool ReadLocalIdentifier(BoundedReader& metadata, int version, long long& identifier)
{
    if (version >= 14)
        return metadata.Align(4) && metadata.Read(identifier);
    int32_t narrow;
    if (!metadata.Read(narrow))
        return false;
    identifier = narrow;
    return true;
}
} // namespace

void SerializedFile::Type::SetOldType(TypeTree* tree)
{
    if (oldType != nullptr)
        velto_delete(oldType, kMemTypeTree);
    oldType = tree;
}

void SerializedFile::Type::CompareAgainstNewType(const TypeTree* tree)
{
    const bool equal
        = oldType != nullptr && tree != nullptr && IsStreamedBinaryCompatible(oldType->Root(), tree->Root());
    equalState = equal ? kTypeEqual : kTypeDifferent;
}

SerializedFile::SerializedFile()
    : m_ReadOffset(0)
    , m_FileLength(0)
    , m_BigEndian(false)
    , m_Flags(0)
    , m_HasTypeTrees(false)
    , m_TargetPlatform(-2)
    , m_Version(0)
    , m_ObjectLabel(kMemBaseObject)
    , m_ScriptTypes(kMemSerialization)
    , m_Reader(nullptr)
    , m_RefCount(1)
{
}

SerializedFile::~SerializedFile()
{
    if (m_Reader != nullptr)
        velto_delete(m_Reader, kMemFile);
    for (int i = 0; i < kResourceImageCount; ++i)
    {
        if (m_ResourceImages.resourceImages[i] != nullptr)
            velto_delete(m_ResourceImages.resourceImages[i], kMemFile);
    }
    for (auto& type : m_Types)
        type.second.SetOldType(nullptr);
}

void SerializedFile::Release()
{
    if (m_RefCount.fetch_sub(1) == 1)
        velto_delete(this, kMemSerialization);
}

SerializedFileOpenResult SerializedFile::InitializeRead(const VeltoStr& path, ResourceImageGroup& images,
    unsigned cacheSize, unsigned cacheCount, TransferInstructionFlags flags, size_t readOffset, size_t fileLength)
{
    m_ResourceImages = images;
    images = ResourceImageGroup();
    CacheReaderBase* reader = VELTO_NEW(FileCacherRead, kMemFile)(path, cacheSize, cacheCount);
    return InitializeRead(reader, flags, readOffset, fileLength);
}

SerializedFileOpenResult SerializedFile::InitializeRead(
    CacheReaderBase* reader, TransferInstructionFlags flags, size_t readOffset, size_t fileLength)
{
    m_Reader = reader;
    m_ReadOffset = readOffset;
    m_FileLength = (fileLength == SIZE_MAX || fileLength == 0xFFFFFFFFu) ? reader->GetFileLength() : fileLength;
    return FinalizeInit(flags);
}

SerializedFileOpenResult SerializedFile::FinalizeInit(TransferInstructionFlags flags)
{
    m_Flags = flags | kSerializedFileFlag;
    m_BigEndian = (flags & kSwapEndianess) != 0;
    return m_Reader != nullptr ? ReadHeader() : kSerializedFileOpened;
}

bool SerializedFile::Refuse(const VeltoStr& reason)
{
    m_OpenError = reason;
    return false;
}

SerializedFileOpenResult SerializedFile::RefuseOpen(const VeltoStr& reason)
{
    m_OpenError = reason;
    return kSerializedFileInvalid;
}

SerializedFileOpenResult SerializedFile::ReadHeader()
{
    m_OpenError.clear();
    // The length is where the source ends, counted from its first byte like the read offset: a
    // file inside a resource or a bundle starts at its offset and may have other bytes behind it.
    // Nothing beyond the reader's own end can be read.
    if (m_FileLength > m_Reader->GetFileLength())
        return RefuseOpen(Format(
            "The file is said to end at byte %zu, and its source has %zu", m_FileLength, m_Reader->GetFileLength()));
    if (m_FileLength <= 19)
        return RefuseOpen(Format("The file has %zu bytes; its header alone takes 20", m_FileLength));

    uint8_t header[kSerializedFileHeaderSize];
    if (!ReadFileCache(*m_Reader, header, m_ReadOffset, sizeof(header)))
        return RefuseOpen("The header cannot be read");
    BoundedReader fields(header, sizeof(header), ByteOrder::kBigEndian);
    const uint32_t metadataSize = fields.Read<uint32_t>();
    const uint32_t fileSize = fields.Read<uint32_t>();
    const uint32_t version = fields.Read<uint32_t>();
    const uint32_t dataOffset = fields.Read<uint32_t>();
    const uint8_t headerByteOrder = fields.Read<uint8_t>();
    if (metadataSize == 0xFFFFFFFFu)
        return RefuseOpen("The header's metadata size is 0xFFFFFFFF");
    if (version == 1 || version == 0)
        return RefuseOpen(Format("The header names format version %u, which no file has", version));
    // Read offset + file size must not pass the end of the source. Checked before the version:
    // bytes that claim to reach past their source are no file of any version.
    if (fileSize > m_FileLength || m_ReadOffset > m_FileLength - fileSize)
        return RefuseOpen(Format("The header's file size %u runs past the %zu bytes there are", fileSize,
            m_ReadOffset < m_FileLength ? m_FileLength - m_ReadOffset : 0));
    if (version > kSerializedFileMaxVersion)
        return kSerializedFileNewerFormat;
    m_Version = static_cast<int>(version);

    size_t metadataStart, metadataLength, dataStart, dataLimit;
    uint8_t byteOrder;
    if (version >= 9)
    {
        if (fileSize == 0 || fileSize == 0xFFFFFFFFu)
            return RefuseOpen(Format("The header's file size is %u", fileSize));
        if (dataOffset > fileSize)
            return RefuseOpen(Format("The header's data offset %u lies past its file size %u", dataOffset, fileSize));
        // The metadata must lie between the header and the end of the file.
        if (fileSize < kSerializedFileHeaderSize || metadataSize > fileSize - kSerializedFileHeaderSize)
            return RefuseOpen(
                Format("The header's metadata size %u runs past its file size %u", metadataSize, fileSize));
        byteOrder = headerByteOrder;
        metadataStart = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        dataStart = dataOffset;
        dataLimit = fileSize;
    }
    else
    {
        if (metadataSize == 0 || metadataSize > fileSize)
            return RefuseOpen(
                Format("The header's metadata size %u does not fit its file size %u", metadataSize, fileSize));
        if (!ReadFileCache(*m_Reader, &byteOrder, m_ReadOffset + fileSize - metadataSize, 1))
            return RefuseOpen("The byte order before the metadata cannot be read");
        metadataStart = fileSize - metadataSize + 1;
        metadataLength = metadataSize - 1;
        dataStart = 0;
        dataLimit = fileSize - metadataSize;
    }
    if (byteOrder > 1)
        return RefuseOpen(Format("The header names byte order %u (0 little-endian, 1 big-endian)", byteOrder));
    m_BigEndian = byteOrder == 1;

    dynamic_array<uint8_t> metadata(kMemSerialization);
    metadata.resize_uninitialized(static_cast<uint32_t>(metadataLength));
    if (metadata.size() != metadataLength
        || !ReadFileCacheRange(*m_Reader, metadata.data(), m_ReadOffset + metadataStart, metadataLength))
        return RefuseOpen(Format("The metadata's %zu bytes cannot be read", metadataLength));
    BoundedReader metadataReader(metadata.data(), metadata.size(), ByteOrderOf(m_BigEndian));
    if (!ParseMetadata(metadataReader, dataStart, dataLimit))
        return kSerializedFileInvalid;
    if (version <= 10 && !ExtractLegacyScriptReferences())
        return kSerializedFileInvalid;
    RemapDeprecatedClasses();
    return kSerializedFileOpened;
}

bool SerializedFile::ParseMetadata(BoundedReader& metadata, size_t dataOffset, size_t dataLimit)
{
    const int version = m_Version;
    // Each part of the metadata names itself when the bytes run out inside it.
    const auto cutShort = [&](const char* part)
    { return Refuse(Format("The metadata's %zu bytes end inside its %s", MetadataSize(metadata), part)); };

    if (version >= 7 && !ReadString(m_EngineVersion, metadata))
        return cutShort("engine version");
    if (version >= 8)
    {
        uint32_t platform;
        if (!metadata.Read(platform))
            return cutShort("build target");
        m_TargetPlatform = static_cast<int>(platform);
        if (platform != static_cast<uint32_t>(kVeltoTargetPlatform))
        {
            char message[512];
            snprintf(message, sizeof(message),
                "The file can not be loaded because it was created for another build target that is not compatible "
                "with this platform.\nPlease make sure to build AssetBundles using the build target platform that it "
                "is used by.\nFile's Build target is: %d\n",
                static_cast<int>(platform));
            ErrorString(message);
            return Refuse(Format("It was built for build target %u; this player reads %d", platform,
                static_cast<int>(kVeltoTargetPlatform)));
        }
    }

    int32_t typeCount;
    if (version >= 13)
    {
        uint8_t hasTrees;
        if (!metadata.Read(hasTrees) || !metadata.Read(typeCount))
            return cutShort("type count");
        m_HasTypeTrees = hasTrees != 0;
    }
    else
    {
        if (!metadata.Read(typeCount))
            return cutShort("type count");
        m_HasTypeTrees = typeCount > 0;
    }
    // Each type takes at least its 4-byte id.
    if (typeCount < 0 || !metadata.HasRoomFor(static_cast<unsigned long long>(typeCount), 4))
        return Refuse(Format("The metadata lists %d types, more than its %zu bytes after the count hold", typeCount,
            metadata.Remaining()));
    for (int32_t i = 0; i < typeCount; ++i)
    {
        int32_t typeID;
        if (!metadata.Read(typeID))
            return cutShort("type list");
        Type& type = m_Types[typeID];
        if (version >= 13)
        {
            if ((IsTypeIDScript(typeID) && !ReadHash(metadata, type.scriptID)) || !ReadHash(metadata, type.typeHash))
                return Refuse(Format("The metadata's %zu bytes end inside the hashes of type %d",
                    MetadataSize(metadata), static_cast<int>(typeID)));
        }
        if (version < 13 || m_HasTypeTrees)
        {
            TypeTree* tree = VELTO_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
            const size_t treeStart = metadata.Position();
            const bool read = ReadTypeTree(*tree, metadata, version);
            type.SetOldType(tree);
            if (!read)
                return Refuse(Format("The type tree of type %d (type %d of %d) %s", static_cast<int>(typeID),
                    static_cast<int>(i + 1), static_cast<int>(typeCount),
                    TypeTreeFault(metadata, treeStart, version).c_str()));
        }
    }

    if (version >= 7 && version <= 13 && !metadata.Skip(4))
        return cutShort("type list");

    if (!ParseObjectTable(metadata, dataOffset, dataLimit))
        return false;

    if (!m_Objects.empty() && !m_HasTypeTrees && (m_Flags & kIsBuiltinResourcesFile) == 0)
    {
        const size_t lineFeed = m_EngineVersion.find('\n');
        const bool matches = lineFeed == VeltoStr::npos ? strcmp(m_EngineVersion.c_str(), kVeltoEngineVersion) == 0
                                                        : strcmp(m_EngineVersion.c_str() + lineFeed + 1, "2") == 0;
        if (!matches)
        {
            VeltoStr message = "Invalid serialized file version. File: \"";
            message += GetPathName();
            message += "\". Expected version: 5.3.4z4. Actual version: ";
            message += m_EngineVersion;
            message += ".";
            ErrorString(message.c_str());
            return Refuse(Format("It was written by engine version \"%s\" without type trees; this player reads "
                                 "those of %s",
                m_EngineVersion.c_str(), kVeltoEngineVersion));
        }
    }

    if (version >= 11)
    {
        int32_t scriptCount;
        if (!metadata.Read(scriptCount))
            return cutShort("script count");
        if (scriptCount < 0 || !metadata.HasRoomFor(static_cast<unsigned long long>(scriptCount), 8))
            return Refuse(Format("The metadata lists %d script references, more than its %zu bytes after the count "
                                 "hold",
                static_cast<int>(scriptCount), metadata.Remaining()));
        for (int32_t i = 0; i < scriptCount; ++i)
        {
            LocalSerializedObjectIdentifier script;
            if (!metadata.Read(script.localSerializedFileIndex)
                || !ReadLocalIdentifier(metadata, version, script.localIdentifierInFile))
                return cutShort("script references");
            m_ScriptTypes.push_back(script);
        }
    }

    int32_t externalCount;
    if (!metadata.Read(externalCount))
        return cutShort("external count");
    if (externalCount < 0 || !metadata.HasRoomFor(static_cast<unsigned long long>(externalCount), 1))
        return Refuse(Format("The metadata lists %d external files, more than its %zu bytes after the count hold",
            static_cast<int>(externalCount), metadata.Remaining()));
    for (int32_t i = 0; i < externalCount; ++i)
    {
        FileIdentifier file;
        VeltoStr ignored;
        bool read = version < 6 || ReadString(ignored, metadata);
        if (version >= 5)
        {
            for (int w = 0; w < 4; ++w)
                read = read && metadata.Read(file.guid.data[w]);
            read = read && metadata.Read(file.type);
        }
        if (!read || !ReadString(file.pathName, metadata))
            return Refuse(Format("The metadata's %zu bytes end inside external file %d of %d", MetadataSize(metadata),
                static_cast<int>(i + 1), static_cast<int>(externalCount)));
        m_Externals.push_back(file);
    }
    if (version >= 5)
    {
        VeltoStr ignored;
        if (!ReadString(ignored, metadata))
            return cutShort("closing text");
    }
    if (metadata.Failed())
        return cutShort("closing text");
    return CheckTableIndices();
}

bool SerializedFile::ParseObjectTable(BoundedReader& metadata, size_t dataOffset, size_t dataLimit)
{
    const int version = m_Version;
    int32_t objectCount;
    if (!metadata.Read(objectCount))
        return Refuse(Format("The metadata's %zu bytes end before its object count", MetadataSize(metadata)));
    if (objectCount < 0 || !metadata.HasRoomFor(static_cast<unsigned long long>(objectCount), 12))
        return Refuse(Format("The metadata lists %d objects, more than its %zu bytes after the count hold",
            static_cast<int>(objectCount), metadata.Remaining()));
    m_Objects.reserve(static_cast<size_t>(objectCount));
    for (int32_t i = 0; i < objectCount; ++i)
    {
        long long identifier;
        uint32_t start, size;
        int32_t typeID;
        int16_t classID, scriptIndex = -1;
        uint8_t stripped = 0;
        bool read = ReadLocalIdentifier(metadata, version, identifier) && metadata.Read(start) && metadata.Read(size)
            && metadata.Read(typeID) && metadata.Read(classID);
        read = read && (version > 10 || metadata.Skip(2));
        read = read && (version < 11 || metadata.Read(scriptIndex));
        read = read && (version < 15 || metadata.Read(stripped));
        if (!read)
            return Refuse(Format("The metadata's %zu bytes end inside the object table, at object %d of %d",
                MetadataSize(metadata), static_cast<int>(i + 1), static_cast<int>(objectCount)));

        const uint64_t absoluteStart = static_cast<uint64_t>(start) + dataOffset;
        if (absoluteStart > 0xFFFFFFFFull || absoluteStart + size > 0xFFFFFFFFull || absoluteStart + size > dataLimit)
            return Refuse(Format("The object at path id %lld (class %d) has its %u bytes at %llu, past the end of "
                                 "the object data at %zu",
                identifier, static_cast<int>(classID), size, static_cast<unsigned long long>(absoluteStart),
                dataLimit));
        // Lookups are binary searches: the table must be in ascending identifier order.
        if (!m_Objects.empty() && identifier <= m_Objects.back().first)
            return Refuse(Format("The object at path id %lld (class %d) follows path id %lld; the table must ascend",
                identifier, static_cast<int>(classID), m_Objects.back().first));
        ObjectInfo info = { static_cast<uint32_t>(absoluteStart), size, typeID, classID, scriptIndex, stripped };
        m_Objects.emplace_back(identifier, info);
        if (m_Types.find(typeID) == m_Types.end() && m_HasTypeTrees && version < 13)
            m_Types[typeID];
    }
    return true;
}

bool SerializedFile::CheckTableIndices()
{
    // Indices into the tables just read: an object's script must exist, and a script's file.
    for (auto& object : m_Objects)
    {
        const int16_t index = object.second.scriptTypeIndex;
        if (index < -1 || (index >= 0 && static_cast<uint32_t>(index) >= m_ScriptTypes.size()))
            return Refuse(Format("The object at path id %lld (class %d) names script %d; the file lists %zu",
                object.first, static_cast<int>(object.second.classID), static_cast<int>(index),
                static_cast<size_t>(m_ScriptTypes.size())));
    }
    for (size_t i = 0; i < m_ScriptTypes.size(); ++i)
    {
        const int fileIndex = m_ScriptTypes[i].localSerializedFileIndex;
        if (fileIndex < 0 || static_cast<size_t>(fileIndex) > m_Externals.size())
            return Refuse(Format(
                "Script reference %zu names external file %d; the file lists %zu", i, fileIndex, m_Externals.size()));
    }
    return true;
}

bool SerializedFile::ExtractLegacyScriptReferences()
{
    for (auto& object : m_Objects)
    {
        ObjectInfo& info = object.second;
        if (info.classID != kScriptComponentClassID)
            continue;
        auto found = m_Types.find(info.typeID);
        if (found == m_Types.end() || found->second.oldType == nullptr || found->second.oldType->Root().IsNull())
        {
            ErrorString("Script extraction failure");
            return Refuse(
                Format("The script component at path id %lld has no type tree to find its script in", object.first));
        }
        uint64_t offset = 0;
        TypeTreeIterator child = found->second.oldType->Root().Children();
        for (; !child.IsNull(); child = child.Next())
        {
            if (child.GetNode().m_ByteSize == -1)
                break;
            if (child.Name() == "m_Script")
                break;
            offset += static_cast<uint32_t>(child.GetNode().m_ByteSize);
            if (child.GetNode().m_MetaFlag & kAlignBytesFlag)
                offset = (offset + 3) & ~3ull;
        }
        if (child.IsNull() || child.GetNode().m_ByteSize == -1 || offset + 8 > info.byteSize)
        {
            ErrorString("Script extraction failure");
            return Refuse(
                Format("The script component at path id %lld has no m_Script its type tree can place", object.first));
        }
        uint8_t reference[8];
        if (!ReadFileCache(*m_Reader, reference, m_ReadOffset + info.byteStart + offset, sizeof(reference)))
            return Refuse(
                Format("The script reference of the script component at path id %lld cannot be read", object.first));
        BoundedReader fields(reference, sizeof(reference), ByteOrderOf(m_BigEndian));
        LocalSerializedObjectIdentifier script;
        script.localSerializedFileIndex = fields.Read<int32_t>();
        script.localIdentifierInFile = fields.Read<int32_t>();
        if (script.localSerializedFileIndex < 0
            || static_cast<size_t>(script.localSerializedFileIndex) > m_Externals.size())
            return Refuse(Format("The script component at path id %lld names external file %d; the file lists %zu",
                object.first, static_cast<int>(script.localSerializedFileIndex), m_Externals.size()));
        auto existing = std::find(m_ScriptTypes.begin(), m_ScriptTypes.end(), script);
        if (existing == m_ScriptTypes.end())
        {
            m_ScriptTypes.push_back(script);
            existing = m_ScriptTypes.end() - 1;
        }
        // An object keeps its script's index in 16 bits, as newer files store it.
        const ptrdiff_t index = existing - m_ScriptTypes.begin();
        if (index > INT16_MAX)
            return Refuse(Format("The script component at path id %lld names script %lld; a file holds at most %d",
                object.first, static_cast<long long>(index + 1), INT16_MAX));
        info.scriptTypeIndex = static_cast<int16_t>(index);
    }
    return true;
}

void SerializedFile::RemapDeprecatedClasses()
{
    for (auto& object : m_Objects)
    {
        ObjectInfo& info = object.second;
        if (info.classID != kScriptComponentClassID)
        {
            info.classID = static_cast<int16_t>(RemapClassIDToNewClassID(info.classID, false));
            continue;
        }
        if (info.scriptTypeIndex < 0)
            continue;
        const LocalSerializedObjectIdentifier& script = m_ScriptTypes[info.scriptTypeIndex];
        if (script.localSerializedFileIndex <= 0)
            continue;
        const FileIdentifier& external = m_Externals[script.localSerializedFileIndex - 1];
        const int remapped = RemapMonoBehaviourToBuiltinClassID(external, script.localIdentifierInFile);
        if (remapped != kScriptComponentClassID)
        {
            info.classID = static_cast<int16_t>(remapped);
            info.scriptTypeIndex = -1;
        }
    }
}

const SerializedFile::ObjectInfo* SerializedFile::FindObject(long long localID) const
{
    if (m_Objects.empty())
        return nullptr;
    // Files usually number their objects 1, 2, 3...: the id then tells its own position, and a
    // large scene's every look-up is one step instead of a search through cold memory.
    // Ids come from data and may lie anywhere in 64 bits: the distance is taken only upwards, where
    // it always fits unsigned.
    const long long first = m_Objects.front().first;
    if (localID >= first)
    {
        const unsigned long long guess
            = static_cast<unsigned long long>(localID) - static_cast<unsigned long long>(first);
        if (guess < m_Objects.size() && m_Objects[guess].first == localID)
            return &m_Objects[guess].second;
    }
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
        [](const std::pair<long long, ObjectInfo>& entry, long long id) { return entry.first < id; });
    return found != m_Objects.end() && found->first == localID ? &found->second : nullptr;
}

const TypeTree* SerializedFile::GetTypeTree(long long localID) const
{
    const ObjectInfo* info = FindObject(localID);
    if (info == nullptr)
        return nullptr;
    auto found = m_Types.find(info->typeID);
    return found != m_Types.end() ? found->second.oldType : nullptr;
}

bool SerializedFile::GetProduceData(
    long long localID, int& classID, LocalSerializedObjectIdentifier& script, MemLabelIdentifier& label) const
{
    const ObjectInfo* info = FindObject(localID);
    if (info == nullptr)
        return false;
    classID = info->classID;
    if (info->scriptTypeIndex >= 0)
        script = m_ScriptTypes[info->scriptTypeIndex];
    else
        script = LocalSerializedObjectIdentifier { -1, 0 };
    label = m_ObjectLabel;
    return true;
}

void SerializedFile::GetAllFileIDsUnchecked(dynamic_array<long long>& ids) const
{
    for (const auto& object : m_Objects)
        ids.push_back(object.first);
}

int RemapMonoBehaviourToBuiltinClassID(const FileIdentifier& file, long long localID)
{
    const bool builtinResources
        = (file.guid.data[0] == 0 && file.guid.data[1] == 0 && file.guid.data[2] == 14 && file.guid.data[3] == 0)
        || strcmp(file.pathName.c_str(), "library/velto default resources") == 0;
    return localID == 12000 && builtinResources ? 218 : kScriptComponentClassID;
}

bool IsSerializedFileTextFile(const VeltoStr& path)
{
    const size_t length = strlen(kVeltoTextMagicString);
    char start[16];
    if (!ReadFromFile(std::string(path.c_str()), start, 0, length))
        return false;
    return memcmp(start, kVeltoTextMagicString, length) == 0;
}

void SerializedFile::ReportMismatch(
    int classID, const char* className, const std::string& scriptDescription, size_t expected, size_t read) const
{
    char message[1024];
    if (classID == kScriptComponentClassID)
    {
        snprintf(message, sizeof(message),
            "A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but expected "
            "%d bytes)\nDid you #ifdef VELTO_EDITOR a section of your serialized properties in any of your scripts?",
            scriptDescription.empty() ? "script unknown or not yet loaded" : scriptDescription.c_str(),
            static_cast<int>(read), static_cast<int>(expected));
    }
    else
    {
        snprintf(message, sizeof(message),
            "Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)", className,
            static_cast<int>(read), static_cast<int>(expected));
    }
    ErrorString(message);
}
