#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Core/Identifiers/VeltoGUID.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Runtime/Serialization/TypeTree.h"

#include <map>
#include <vector>

// Writes serialized files the player reads: header, metadata, type trees (blob or recursive
// form by version), object table, script and external references, and object data written
// with the streamed writer. Versions 9 to 15; files for this player carry platform 34 and
// engine version "5.3.4z4" unless a test asks for something else.
class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(int version = kSerializedFileMaxVersion, bool bigEndian = false);

    void SetEngineVersion(const char* version) { m_EngineVersion = version; }
    void SetTargetPlatform(int platform) { m_TargetPlatform = platform; }
    // Whether the type trees are stored (versions 13 and later); older versions always store them.
    void SetTypeTreesEnabled(bool enabled) { m_TypeTreesEnabled = enabled; }
    void SetDataAlignment(uint32_t alignment) { m_DataAlignment = alignment; }

    void AddType(
        int typeID, const TypeTree& tree, const Hash128& scriptID = Hash128(), const Hash128& hash = Hash128());
    // The index under which objects name the script (local id in the file of fileIndex), adding
    // it to the file's script table when it is not there yet: every component of one script
    // shares one entry. -1 once the table holds the 32,768 scripts (0 to 32,767) an object's
    // 16-bit index can name.
    int AddScriptReference(int fileIndex, long long localID);
    void AddExternal(const char* path, const VeltoGUID& guid = VeltoGUID(), int type = 0);
    // The file index (1 for the first external) under which references name the file at path,
    // adding it as an external when it is not one yet.
    int FindOrAddExternal(const char* path);

    // Raw object data; objects are stored in ascending identifier order whatever the call order.
    void AddObjectBytes(
        long long localID, int classID, int typeID, const dynamic_array<uint8_t>& bytes, int16_t scriptTypeIndex = -1);

    // Writes value with its transfer function (in the file's byte order) and, the first time a
    // type id is seen, records the value's generated type tree under it.
    template<typename T>
    void AddObject(long long localID, int classID, T& value, const char* className, int typeID = 0x7FFFFFFF,
        int16_t scriptTypeIndex = -1)
    {
        if (typeID == 0x7FFFFFFF)
            typeID = classID;
        if (m_Types.find(typeID) == m_Types.end())
        {
            TypeTree tree;
            GenerateTypeTreeForValue(value, className, &tree, 0);
            AddType(typeID, tree);
        }
        dynamic_array<uint8_t> bytes;
        if (m_BigEndian)
            WriteValue<true>(value, bytes);
        else
            WriteValue<false>(value, bytes);
        AddObjectBytes(localID, classID, typeID, bytes, scriptTypeIndex);
    }

    dynamic_array<uint8_t> Build() const;
    bool WriteToFile(const char* path) const;

    // The recursive stored form of a tree, as versions 9 and 11 keep it.
    static void WriteRecursiveTypeTree(
        const TypeTree& tree, int version, bool bigEndian, dynamic_array<uint8_t>& bytes);

private:
    template<bool kSwap, typename T>
    static void WriteValue(T& value, dynamic_array<uint8_t>& bytes)
    {
        MemoryCacheWriter memory(bytes);
        StreamedBinaryWrite<kSwap> writer;
        writer.Init(0, BuildTargetSelection::NoTarget());
        writer.GetCachedWriter().InitWrite(memory);
        writer.Transfer(value, "Base");
        writer.GetCachedWriter().CompleteWriting();
    }

    struct TypeEntry
    {
        TypeTree tree;
        Hash128 scriptID;
        Hash128 hash;
    };
    struct ObjectEntry
    {
        int classID;
        int typeID;
        int16_t scriptTypeIndex;
        dynamic_array<uint8_t> bytes;
    };
    struct ExternalEntry
    {
        VeltoStr path;
        VeltoGUID guid;
        int type;
    };

    void BuildMetadata(dynamic_array<uint8_t>& metadata, const std::vector<uint32_t>& starts) const;

    int m_Version;
    bool m_BigEndian;
    bool m_TypeTreesEnabled;
    int m_TargetPlatform;
    uint32_t m_DataAlignment;
    VeltoStr m_EngineVersion;
    std::map<int, TypeEntry> m_Types;
    std::map<long long, ObjectEntry> m_Objects;
    std::vector<std::pair<int, long long>> m_Scripts;
    std::map<std::pair<int, long long>, int> m_ScriptIndices; // of m_Scripts
    std::vector<ExternalEntry> m_Externals;
};
