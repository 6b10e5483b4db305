#include "Runtime/Serialization/SerializedFile.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/BoundedReader.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Serialization/FileCacherRead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
ByteOrder ByteOrderOf(bool bigEndian)
{
    return bigEndian ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian;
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

SerializedFileOpenResult SerializedFile::ReadHeader()
{
    // The length is where the source ends, counted from its first byte like the read offset: a
    // file inside a resource or a bundle starts at its offset and may have other bytes behind it.
    // Nothing beyond the reader's own end can be read.
    if (m_FileLength <= 19 || m_FileLength > m_Reader->GetFileLength())
        return kSerializedFileInvalid;

    uint8_t header[kSerializedFileHeaderSize];
    if (!ReadFileCache(*m_Reader, header, m_ReadOffset, sizeof(header)))
        return kSerializedFileInvalid;
    BoundedReader fields(header, sizeof(header), ByteOrder::kBigEndian);
    const uint32_t metadataSize = fields.Read<uint32_t>();
    const uint32_t fileSize = fields.Read<uint32_t>();
    const uint32_t version = fields.Read<uint32_t>();
    const uint32_t dataOffset = fields.Read<uint32_t>();
    const uint8_t headerByteOrder = fields.Read<uint8_t>();
    if (metadataSize == 0xFFFFFFFFu || version == 1 || version == 0)
        return kSerializedFileInvalid;
    // Read offset + file size must not pass the end of the source. Checked before the version:
    // bytes that claim to reach past their source are no file of any version.
    if (fileSize > m_FileLength || m_ReadOffset > m_FileLength - fileSize)
        return kSerializedFileInvalid;
    if (version > kSerializedFileMaxVersion)
        return kSerializedFileNewerFormat;
    m_Version = static_cast<int>(version);

    size_t metadataStart, metadataLength, dataStart, dataLimit;
    uint8_t byteOrder;
    if (version >= 9)
    {
        if (fileSize == 0 || fileSize == 0xFFFFFFFFu || dataOffset > fileSize)
            return kSerializedFileInvalid;
        // The metadata must lie between the header and the end of the file.
        if (fileSize < kSerializedFileHeaderSize || metadataSize > fileSize - kSerializedFileHeaderSize)
            return kSerializedFileInvalid;
        byteOrder = headerByteOrder;
        metadataStart = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        dataStart = dataOffset;
        dataLimit = fileSize;
    }
    else
    {
        if (metadataSize == 0 || metadataSize > fileSize)
            return kSerializedFileInvalid;
        if (!ReadFileCache(*m_Reader, &byteOrder, m_ReadOffset + fileSize - metadataSize, 1))
            return kSerializedFileInvalid;
        metadataStart = fileSize - metadataSize + 1;
        metadataLength = metadataSize - 1;
        dataStart = 0;
        dataLimit = fileSize - metadataSize;
    }
    if (byteOrder > 1)
        return kSerializedFileInvalid;
    m_BigEndian = byteOrder == 1;

    dynamic_array<uint8_t> metadata(kMemSerialization);
    metadata.resize_uninitialized(static_cast<uint32_t>(metadataLength));
    if (metadata.size() != metadataLength)
        return kSerializedFileInvalid;
    if (!ReadFileCacheRange(*m_Reader, metadata.data(), m_ReadOffset + metadataStart, metadataLength))
        return kSerializedFileInvalid;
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

    if (version >= 7 && !ReadString(m_EngineVersion, metadata))
        return false;
    if (version >= 8)
    {
        uint32_t platform;
        if (!metadata.Read(platform))
            return false;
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
            return false;
        }
    }

    int32_t typeCount;
    if (version >= 13)
    {
        uint8_t hasTrees;
        if (!metadata.Read(hasTrees) || !metadata.Read(typeCount))
            return false;
        m_HasTypeTrees = hasTrees != 0;
    }
    else
    {
        if (!metadata.Read(typeCount))
            return false;
        m_HasTypeTrees = typeCount > 0;
    }
    // Each type takes at least its 4-byte id.
    if (typeCount < 0 || !metadata.HasRoomFor(static_cast<unsigned long long>(typeCount), 4))
        return false;
    for (int32_t i = 0; i < typeCount; ++i)
    {
        int32_t typeID;
        if (!metadata.Read(typeID))
            return false;
        Type& type = m_Types[typeID];
        if (version >= 13)
        {
            if (IsTypeIDScript(typeID) && !ReadHash(metadata, type.scriptID))
                return false;
            if (!ReadHash(metadata, type.typeHash))
                return false;
        }
        if (version < 13 || m_HasTypeTrees)
        {
            TypeTree* tree = VELTO_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
            const bool read = ReadTypeTree(*tree, metadata, version);
            type.SetOldType(tree);
            if (!read)
                return false;
        }
    }

    if (version >= 7 && version <= 13 && !metadata.Skip(4))
        return false;

    int32_t objectCount;
    if (!metadata.Read(objectCount) || objectCount < 0
        || !metadata.HasRoomFor(static_cast<unsigned long long>(objectCount), 12))
        return false;
    m_Objects.reserve(static_cast<size_t>(objectCount));
    for (int32_t i = 0; i < objectCount; ++i)
    {
        long long identifier;
        uint32_t start, size;
        int32_t typeID;
        int16_t classID, scriptIndex = -1;
        uint8_t stripped = 0;
        if (!ReadLocalIdentifier(metadata, version, identifier) || !metadata.Read(start) || !metadata.Read(size)
            || !metadata.Read(typeID) || !metadata.Read(classID))
            return false;
        if (version <= 10 && !metadata.Skip(2))
            return false;
        if (version >= 11 && !metadata.Read(scriptIndex))
            return false;
        if (version >= 15 && !metadata.Read(stripped))
            return false;

        const uint64_t absoluteStart = static_cast<uint64_t>(start) + dataOffset;
        if (absoluteStart > 0xFFFFFFFFull || absoluteStart + size > 0xFFFFFFFFull || absoluteStart + size > dataLimit)
            return false;
        // Lookups are binary searches: the table must be in ascending identifier order.
        if (!m_Objects.empty() && identifier <= m_Objects.back().first)
            return false;
        ObjectInfo info = { static_cast<uint32_t>(absoluteStart), size, typeID, classID, scriptIndex, stripped };
        m_Objects.emplace_back(identifier, info);
        if (m_Types.find(typeID) == m_Types.end() && m_HasTypeTrees && version < 13)
            m_Types[typeID];
    }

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
            return false;
        }
    }

    if (version >= 11)
    {
        int32_t scriptCount;
        if (!metadata.Read(scriptCount) || scriptCount < 0
            || !metadata.HasRoomFor(static_cast<unsigned long long>(scriptCount), 8))
            return false;
        for (int32_t i = 0; i < scriptCount; ++i)
        {
            LocalSerializedObjectIdentifier script;
            if (!metadata.Read(script.localSerializedFileIndex)
                || !ReadLocalIdentifier(metadata, version, script.localIdentifierInFile))
                return false;
            m_ScriptTypes.push_back(script);
        }
    }

    int32_t externalCount;
    if (!metadata.Read(externalCount) || externalCount < 0
        || !metadata.HasRoomFor(static_cast<unsigned long long>(externalCount), 1))
        return false;
    for (int32_t i = 0; i < externalCount; ++i)
    {
        FileIdentifier file;
        VeltoStr ignored;
        if (version >= 6 && !ReadString(ignored, metadata))
            return false;
        if (version >= 5)
        {
            for (int w = 0; w < 4; ++w)
            {
                if (!metadata.Read(file.guid.data[w]))
                    return false;
            }
            if (!metadata.Read(file.type))
                return false;
        }
        if (!ReadString(file.pathName, metadata))
            return false;
        m_Externals.push_back(file);
    }
    if (version >= 5)
    {
        VeltoStr ignored;
        if (!ReadString(ignored, metadata))
            return false;
    }

    // Indices into the tables just read: an object's script must exist, or the reference is dropped.
    for (auto& object : m_Objects)
    {
        const int16_t index = object.second.scriptTypeIndex;
        if (index < -1 || (index >= 0 && static_cast<uint32_t>(index) >= m_ScriptTypes.size()))
            return false;
    }
    for (const LocalSerializedObjectIdentifier& script : m_ScriptTypes)
    {
        if (script.localSerializedFileIndex < 0
            || static_cast<size_t>(script.localSerializedFileIndex) > m_Externals.size())
            return false;
    }
    return !metadata.Failed();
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
            return false;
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
            return false;
        }
        uint8_t reference[8];
        if (!ReadFileCache(*m_Reader, reference, m_ReadOffset + info.byteStart + offset, sizeof(reference)))
            return false;
        BoundedReader fields(reference, sizeof(reference), ByteOrderOf(m_BigEndian));
        LocalSerializedObjectIdentifier script;
        script.localSerializedFileIndex = fields.Read<int32_t>();
        script.localIdentifierInFile = fields.Read<int32_t>();
        if (script.localSerializedFileIndex < 0
            || static_cast<size_t>(script.localSerializedFileIndex) > m_Externals.size())
            return false;
        auto existing = std::find(m_ScriptTypes.begin(), m_ScriptTypes.end(), script);
        if (existing == m_ScriptTypes.end())
        {
            m_ScriptTypes.push_back(script);
            existing = m_ScriptTypes.end() - 1;
        }
        info.scriptTypeIndex = static_cast<int16_t>(existing - m_ScriptTypes.begin());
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
