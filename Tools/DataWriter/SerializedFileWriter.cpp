#include "Tools/DataWriter/SerializedFileWriter.h"

#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
class ByteSink
{
public:
    ByteSink(dynamic_array<uint8_t>& bytes, bool bigEndian)
        : m_Bytes(bytes)
        , m_Order(bigEndian ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian)
    {
    }
    template<typename T>
    void Put(T value)
    {
        uint8_t raw[sizeof(T)];
        StoreWithByteOrder(raw, value, m_Order);
        m_Bytes.insert(m_Bytes.end(), raw, raw + sizeof(T));
    }
    void PutString(const char* text)
    {
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(text);
        m_Bytes.insert(m_Bytes.end(), raw, raw + strlen(text) + 1);
    }
    void PutHash(const Hash128& hash)
    {
        for (int i = 0; i < 4; ++i)
            Put(hash.hashData.u32[i]);
    }
    void AlignFrom(size_t base)
    {
        while ((m_Bytes.size() - base) % 4 != 0)
            m_Bytes.push_back(0);
    }

private:
    dynamic_array<uint8_t>& m_Bytes;
    ByteOrder m_Order;
};

void WriteRecursiveNode(const TypeTreeIterator& node, int version, ByteSink& sink)
{
    const TypeTreeNode& stored = node.GetNode();
    sink.PutString(node.Type().c_str());
    sink.PutString(node.Name().c_str());
    sink.Put<int32_t>(stored.m_ByteSize);
    if (version == 2)
        sink.Put<int32_t>(0);
    if (version != 3)
        sink.Put<int32_t>(stored.m_Index);
    sink.Put<int32_t>(stored.m_IsArray);
    sink.Put<int32_t>(stored.m_Version);
    if (version != 3)
        sink.Put<uint32_t>(stored.m_MetaFlag);
    int32_t children = 0;
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        ++children;
    sink.Put<int32_t>(children);
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        WriteRecursiveNode(child, version, sink);
}

} // namespace

SerializedFileWriter::SerializedFileWriter(int version, bool bigEndian)
    : m_Version(version)
    , m_BigEndian(bigEndian)
    , m_TypeTreesEnabled(true)
    , m_TargetPlatform(kVeltoTargetPlatform)
    , m_DataAlignment(8)
    , m_EngineVersion(kVeltoEngineVersion)
{
}

void SerializedFileWriter::AddType(int typeID, const TypeTree& tree, const Hash128& scriptID, const Hash128& hash)
{
    TypeEntry& entry = m_Types[typeID];
    entry.tree = tree;
    entry.scriptID = scriptID;
    entry.hash = hash;
}

int SerializedFileWriter::AddScriptReference(int fileIndex, long long localID)
{
    const std::pair<int, long long> script(fileIndex, localID);
    const auto found = m_ScriptIndices.find(script);
    if (found != m_ScriptIndices.end())
        return found->second;
    if (m_Scripts.size() > static_cast<size_t>(INT16_MAX))
        return -1;
    m_Scripts.push_back(script);
    const int index = static_cast<int>(m_Scripts.size()) - 1;
    m_ScriptIndices[script] = index;
    return index;
}

void SerializedFileWriter::AddExternal(const char* path, const VeltoGUID& guid, int type)
{
    m_Externals.push_back(ExternalEntry { path, guid, type });
}

int SerializedFileWriter::FindOrAddExternal(const char* path)
{
    for (size_t i = 0; i < m_Externals.size(); ++i)
        if (strcmp(m_Externals[i].path.c_str(), path) == 0)
            return static_cast<int>(i) + 1;
    AddExternal(path);
    return static_cast<int>(m_Externals.size());
}

void SerializedFileWriter::AddObjectBytes(
    long long localID, int classID, int typeID, const dynamic_array<uint8_t>& bytes, int16_t scriptTypeIndex)
{
    ObjectEntry& entry = m_Objects[localID];
    entry.classID = classID;
    entry.typeID = typeID;
    entry.scriptTypeIndex = scriptTypeIndex;
    entry.bytes = bytes;
}

void SerializedFileWriter::WriteRecursiveTypeTree(
    const TypeTree& tree, int version, bool bigEndian, dynamic_array<uint8_t>& bytes)
{
    ByteSink sink(bytes, bigEndian);
    WriteRecursiveNode(tree.Root(), version, sink);
}

void SerializedFileWriter::BuildMetadata(dynamic_array<uint8_t>& metadata, const std::vector<uint32_t>& starts) const
{
    ByteSink sink(metadata, m_BigEndian);
    const int version = m_Version;
    sink.PutString(m_EngineVersion.c_str());
    sink.Put<uint32_t>(static_cast<uint32_t>(m_TargetPlatform));
    const bool trees = version < 13 || m_TypeTreesEnabled;
    if (version >= 13)
        sink.Put<uint8_t>(trees ? 1 : 0);
    sink.Put<int32_t>(static_cast<int32_t>(m_Types.size()));
    for (const auto& type : m_Types)
    {
        sink.Put<int32_t>(type.first);
        if (version >= 13)
        {
            if (IsTypeIDScript(type.first))
                sink.PutHash(type.second.scriptID);
            sink.PutHash(type.second.hash);
        }
        if (!trees)
            continue;
        if (StoresTypeTreeAsBlob(version))
            type.second.tree.BlobWrite(metadata, m_BigEndian);
        else
            WriteRecursiveTypeTree(type.second.tree, version, m_BigEndian, metadata);
    }
    if (version <= 13)
        sink.Put<int32_t>(0);

    sink.Put<int32_t>(static_cast<int32_t>(m_Objects.size()));
    size_t index = 0;
    for (const auto& object : m_Objects)
    {
        if (version >= 14)
        {
            sink.AlignFrom(0);
            sink.Put<int64_t>(object.first);
        }
        else
        {
            sink.Put<int32_t>(static_cast<int32_t>(object.first));
        }
        sink.Put<uint32_t>(starts[index++]);
        sink.Put<uint32_t>(object.second.bytes.size());
        sink.Put<int32_t>(object.second.typeID);
        sink.Put<int16_t>(static_cast<int16_t>(object.second.classID));
        if (version <= 10)
            sink.Put<int16_t>(0);
        else
            sink.Put<int16_t>(object.second.scriptTypeIndex);
        if (version >= 15)
            sink.Put<uint8_t>(0);
    }

    if (version >= 11)
    {
        sink.Put<int32_t>(static_cast<int32_t>(m_Scripts.size()));
        for (const auto& script : m_Scripts)
        {
            sink.Put<int32_t>(script.first);
            if (version >= 14)
            {
                sink.AlignFrom(0);
                sink.Put<int64_t>(script.second);
            }
            else
            {
                sink.Put<int32_t>(static_cast<int32_t>(script.second));
            }
        }
    }

    sink.Put<int32_t>(static_cast<int32_t>(m_Externals.size()));
    for (const ExternalEntry& external : m_Externals)
    {
        sink.PutString("");
        for (int w = 0; w < 4; ++w)
            sink.Put<uint32_t>(external.guid.data[w]);
        sink.Put<int32_t>(external.type);
        sink.PutString(external.path.c_str());
    }
    sink.PutString("");
}

dynamic_array<uint8_t> SerializedFileWriter::Build() const
{
    // Object starts are relative to the data, which begins at the aligned end of the metadata.
    std::vector<uint32_t> starts;
    uint32_t dataSize = 0;
    for (const auto& object : m_Objects)
    {
        dataSize = (dataSize + m_DataAlignment - 1) / m_DataAlignment * m_DataAlignment;
        starts.push_back(dataSize);
        dataSize += object.second.bytes.size();
    }

    dynamic_array<uint8_t> metadata;
    BuildMetadata(metadata, starts);

    dynamic_array<uint8_t> file;
    file.resize_initialized(kSerializedFileHeaderSize, 0);
    file.insert(file.end(), metadata.begin(), metadata.end());
    const uint32_t headerAndMetadata = file.size();
    uint32_t dataOffset = headerAndMetadata < 4096 ? 4096 : (headerAndMetadata + 15) / 16 * 16;
    file.resize_initialized(dataOffset, 0);
    size_t index = 0;
    for (const auto& object : m_Objects)
    {
        file.resize_initialized(dataOffset + starts[index++], 0);
        file.insert(file.end(), object.second.bytes.begin(), object.second.bytes.end());
    }

    StoreBigEndian<uint32_t>(&file[0], metadata.size());
    StoreBigEndian<uint32_t>(&file[4], file.size());
    StoreBigEndian<uint32_t>(&file[8], static_cast<uint32_t>(m_Version));
    StoreBigEndian<uint32_t>(&file[12], dataOffset);
    file[16] = m_BigEndian ? 1 : 0;
    return file;
}

bool SerializedFileWriter::WriteToFile(const char* path) const
{
    const dynamic_array<uint8_t> bytes = Build();
    FILE* file = fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}
