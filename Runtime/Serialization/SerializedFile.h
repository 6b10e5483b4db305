#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Core/Identifiers/VeltoGUID.h"
#include "Runtime/Serialization/CacheReaderBase.h"
#include "Runtime/Serialization/LocalSerializedObjectIdentifier.h"
#include "Runtime/Serialization/ObjectCreationMode.h"
#include "Runtime/Serialization/ObjectReadScope.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/TypeTree.h"

#include <atomic>
#include <map>
#include <vector>

class BoundedReader;
class Object;

struct FileIdentifier
{
    VeltoStr pathName;
    int type = 0;
    VeltoGUID guid;
};

// The class a script component's data stands for: a script with local id 12000 in the built-in
// resources (by GUID or path) is the built-in class 218; any other script stays a script component.
int RemapMonoBehaviourToBuiltinClassID(const FileIdentifier& file, long long localID);
// Whether the file starts with the text-serialization magic "%YAML 1.1"; false when unreadable.
bool IsSerializedFileTextFile(const VeltoStr& path);

// Reads a serialized file of versions 2 to 15: the header and metadata when it is opened, then
// single objects on request. Everything read from the file is outside input: every count,
// offset and index is checked before it is used.
class SerializedFile
{
public:
    struct ObjectInfo
    {
        uint32_t byteStart; // includes the data offset
        uint32_t byteSize;
        int typeID;
        int16_t classID;
        int16_t scriptTypeIndex;
        uint8_t stripped;
    };

    // How a stored type tree compares with the running class's tree.
    enum TypeComparison
    {
        kTypeNotCompared = -1,
        kTypeEqual = 0,
        kTypeDifferent = 1
    };

    struct Type
    {
        Hash128 scriptID;
        Hash128 typeHash;
        TypeTree* oldType = nullptr;
        int equalState = kTypeNotCompared; // a TypeComparison

        void SetOldType(TypeTree* tree);
        void SetOldTypeHash(const Hash128& hash) { typeHash = hash; }
        void CompareAgainstNewType(const TypeTree* tree);
    };

    SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens the file that starts readOffset bytes into path. fileLength is where the source ends,
    // counted from its first byte (not from readOffset); SIZE_MAX or 0xFFFFFFFF mean the end of
    // the source. Opened (0), newer format (1) or invalid (-1).
    SerializedFileOpenResult InitializeRead(const VeltoStr& path, ResourceImageGroup& images, unsigned cacheSize,
        unsigned cacheCount, TransferInstructionFlags flags, size_t readOffset = 0, size_t fileLength = SIZE_MAX);
    // The same over a source the caller hands over (memory, tests); the file takes ownership.
    SerializedFileOpenResult InitializeRead(
        CacheReaderBase* reader, TransferInstructionFlags flags, size_t readOffset = 0, size_t fileLength = SIZE_MAX);
    SerializedFileOpenResult FinalizeInit(TransferInstructionFlags flags);
    SerializedFileOpenResult ReadHeader();
    // Why the last open was refused as invalid, naming the field and the object that gave it away
    // ("The object at path id 5 (class 4) ..."); empty after an open that succeeded or met a newer
    // format. The open itself logs nothing: whoever keeps the file's load error says it.
    const VeltoStr& GetOpenError() const { return m_OpenError; }

    bool IsAvailable(long long localID) const { return FindObject(localID) != nullptr; }
    int GetClassID(long long localID) const { return FindObject(localID)->classID; }
    uint32_t GetByteStart(long long localID) const { return FindObject(localID)->byteStart; }
    uint32_t GetByteSize(long long localID) const { return FindObject(localID)->byteSize; }
    const TypeTree* GetTypeTree(long long localID) const;
    bool GetProduceData(
        long long localID, int& classID, LocalSerializedObjectIdentifier& script, MemLabelIdentifier& label) const;
    // Appends, in table order, every identifier whose class is registered with a factory.
    void GetAllFileIDs(dynamic_array<long long>& ids) const;
    void GetAllFileIDsUnchecked(dynamic_array<long long>& ids) const;
    long long GetHighestID() const { return m_Objects.empty() ? 0 : m_Objects.back().first; }

    void AddExternalRef(const FileIdentifier& file) { m_Externals.push_back(file); }
    const std::vector<FileIdentifier>& GetExternalRefs() const { return m_Externals; }
    const dynamic_array<LocalSerializedObjectIdentifier>& GetScriptTypes() const { return m_ScriptTypes; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    int GetFormatVersion() const { return m_Version; }
    bool IsBigEndian() const { return m_BigEndian; }
    bool HasTypeTrees() const { return m_HasTypeTrees; }
    TransferInstructionFlags GetFlags() const { return m_Flags; }
    const VeltoStr& GetEngineVersion() const { return m_EngineVersion; }
    size_t GetObjectCount() const { return m_Objects.size(); }
    // The stored types by type id, in ascending order (script types carry negative ids).
    const std::map<int, Type>& GetTypes() const { return m_Types; }
    VeltoStr GetPathName() const { return m_Reader != nullptr ? m_Reader->GetPathName() : VeltoStr(); }

    // Reads one object's data into value with the transfer the stored type selects: the streamed
    // reader when the stored tree matches the running layout (or there is none), else the safe
    // reader. className names the running class for messages and the generated tree's root.
    // Returns false when the identifier is not in the file.
    template<typename T>
    bool ReadObject(long long localID, T& value, const char* className, bool* didTypeTreeChange = nullptr,
        const TypeTree** storedType = nullptr);
    // The same for an engine object (produced through the class registry from GetProduceData):
    // its persistence is set first, its Reset runs before a safe read, mode 1 (made on the loading
    // thread) adds the threaded-serialization flag, and objects of the built-in resource files
    // receive all six hide flags.
    bool ReadObject(long long localID, ObjectCreationMode mode, bool isPersistent, const TypeTree** storedType,
        bool* didTypeTreeChange, Object& object);

    void Retain() { m_RefCount.fetch_add(1); }
    void Release();

    // Files are shared: destroy them through Release.
    ~SerializedFile();

private:
    template<typename Target>
    bool ReadObjectWith(long long localID, Target& target, TransferInstructionFlags extraFlags, bool* didTypeTreeChange,
        const TypeTree** storedType);
    const ObjectInfo* FindObject(long long localID) const;
    bool ParseMetadata(BoundedReader& metadata, size_t dataOffset, size_t dataLimit);
    bool ParseObjectTable(BoundedReader& metadata, size_t dataOffset, size_t dataLimit);
    bool CheckTableIndices();
    // Keep the reason of a refused open and answer the refusal.
    bool Refuse(const VeltoStr& reason);
    SerializedFileOpenResult RefuseOpen(const VeltoStr& reason);
    bool ExtractLegacyScriptReferences();
    void RemapDeprecatedClasses();
    // scriptDescription names the script of a script component; empty when it is not known.
    void ReportMismatch(
        int classID, const char* className, const std::string& scriptDescription, size_t expected, size_t read) const;

    std::map<int, Type> m_Types;
    size_t m_ReadOffset;
    size_t m_FileLength;
    std::vector<std::pair<long long, ObjectInfo>> m_Objects; // file order = ascending identifier
    bool m_BigEndian;
    TransferInstructionFlags m_Flags;
    bool m_HasTypeTrees;
    int m_TargetPlatform;
    int m_Version;
    MemLabelIdentifier m_ObjectLabel;
    VeltoStr m_EngineVersion;
    VeltoStr m_OpenError;
    dynamic_array<LocalSerializedObjectIdentifier> m_ScriptTypes;
    std::vector<FileIdentifier> m_Externals;
    CacheReaderBase* m_Reader;
    ResourceImageGroup m_ResourceImages;
    std::atomic<int> m_RefCount;
};

namespace SerializedFileDetail
{
// What the object reader needs of a plain value with a transfer function.
template<typename T>
struct ValueReadTarget
{
    T& value;
    const char* className;

    const char* GetClassName() const { return className; }
    std::string DescribeScript() const { return std::string(); }
    void GenerateTypeTree(TypeTree* tree, TransferInstructionFlags flags)
    {
        GenerateTypeTreeForValue(value, className, tree, flags);
    }
    void PrepareSafeRead() { }
    template<typename Reader>
    void Read(Reader& reader)
    {
        reader.Transfer(value, CommonString::gLiteral_Base);
    }
};
} // namespace SerializedFileDetail

template<typename T>
bool SerializedFile::ReadObject(
    long long localID, T& value, const char* className, bool* didTypeTreeChange, const TypeTree** storedType)
{
    SerializedFileDetail::ValueReadTarget<T> target { value, className };
    return ReadObjectWith(localID, target, kNoTransferInstructionFlags, didTypeTreeChange, storedType);
}

template<typename Target>
bool SerializedFile::ReadObjectWith(long long localID, Target& target, TransferInstructionFlags extraFlags,
    bool* didTypeTreeChange, const TypeTree** storedType)
{
    if (didTypeTreeChange != nullptr)
        *didTypeTreeChange = false;
    const ObjectInfo* info = FindObject(localID);
    if (info == nullptr || m_Reader == nullptr)
        return false;

    Type& type = m_Types[info->typeID];
    if (m_HasTypeTrees && type.equalState == kTypeNotCompared && info->typeID == info->classID)
    {
        TypeTree generated(kMemTypeTree);
        target.GenerateTypeTree(&generated, m_Flags | kGenerateTypeTreeForComparison);
        type.CompareAgainstNewType(&generated);
    }

    TransferInstructionFlags flags = m_Flags | kReadWriteFromSerializedFile | extraFlags;
    if (m_BigEndian)
        flags |= kSwapEndianess;
    const size_t start = m_ReadOffset + info->byteStart;

    if (type.oldType != nullptr && type.equalState != kTypeEqual)
    {
        SafeBinaryRead reader;
        const ObjectReadScope scope(reader.GetCachedReader(), localID, target.GetClassName());
        reader.Init(type.oldType->Root(), static_cast<long long>(start), info->byteSize, flags, m_ObjectLabel);
        reader.GetCachedReader().InitRead(*m_Reader, start, info->byteSize);
        target.PrepareSafeRead();
        target.Read(reader);
        const size_t read = reader.GetCachedReader().End() - start;
        if (read > info->byteSize)
            ReportMismatch(info->classID, target.GetClassName(), target.DescribeScript(), info->byteSize, read);
        if (didTypeTreeChange != nullptr)
            *didTypeTreeChange = true;
    }
    else if (m_BigEndian)
    {
        StreamedBinaryRead<true> reader;
        const ObjectReadScope scope(reader.GetCachedReader(), localID, target.GetClassName());
        reader.Init(flags, m_ObjectLabel);
        reader.GetCachedReader().InitRead(*m_Reader, start, info->byteSize);
        target.Read(reader);
        const size_t read = reader.GetCachedReader().End() - start;
        if (read != info->byteSize)
            ReportMismatch(info->classID, target.GetClassName(), target.DescribeScript(), info->byteSize, read);
    }
    else
    {
        StreamedBinaryRead<false> reader;
        const ObjectReadScope scope(reader.GetCachedReader(), localID, target.GetClassName());
        reader.Init(flags, m_ObjectLabel);
        reader.GetCachedReader().InitRead(*m_Reader, start, info->byteSize);
        reader.GetCachedReader().InitResourceImages(m_ResourceImages);
        target.Read(reader);
        const size_t read = reader.GetCachedReader().End() - start;
        if (read != info->byteSize)
            ReportMismatch(info->classID, target.GetClassName(), target.DescribeScript(), info->byteSize, read);
    }
    if (storedType != nullptr)
        *storedType = type.oldType;
    return true;
}
