#include "Modules/JSONSerialize/JSONWrite.h"

#include "Modules/JSONSerialize/JSONOutputStreams.h"
#include "Modules/JSONSerialize/JSONValueShapes.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Strings/HexString.h"
#include "Runtime/Mono/SerializationFieldFunctions.h"
#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"
#include "Runtime/Serialization/CachedWriter.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include <cstdio>

namespace
{
template<class Stream>
void PrintCompact(const JSONValue& root, Stream& stream)
{
    rapidjson::Writer<Stream, rapidjson::UTF8<>, rapidjson::UTF8<>, JSONAllocator> writer(stream);
    root.Accept(writer);
}
} // namespace

void CachedWriterWrapper::Put(char c)
{
    m_Writer.Write(&c, 1);
}

JSONWrite::JSONWrite(TransferInstructionFlags flags)
    : m_MetaParents(kMemTempAlloc)
    , m_CurrentNode(nullptr)
{
    m_Flags = flags;
    m_MetaParents.reserve(kReservedLevels);
    m_Document.SetObject();
    m_CurrentNode = &m_Document;
}

void JSONWrite::TransferStringToCurrentNode(const char* text)
{
    const size_t length = text != nullptr ? strlen(text) : 0;
    m_CurrentNode->SetString(
        text != nullptr ? text : "", static_cast<rapidjson::SizeType>(length), m_Document.GetAllocator());
}

void JSONWrite::SetVersion(int version)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", version);
    JSONValue value(text, static_cast<rapidjson::SizeType>(strlen(text)), m_Document.GetAllocator());
    AppendToNode(*m_CurrentNode, "serializedVersion", value);
}

void JSONWrite::StartSequence(int size)
{
    m_CurrentNode->SetArray();
    if (size > 0)
        m_CurrentNode->Reserve(static_cast<rapidjson::SizeType>(size), m_Document.GetAllocator());
}

void JSONWrite::BeginMetaGroup(const char* name)
{
    MetaParent group;
    group.value = VELTO_NEW(JSONValue, kMemTempAlloc)(rapidjson::kObjectType);
    const size_t length = name != nullptr ? strlen(name) : 0;
    group.name = static_cast<char*>(VELTO_MALLOC(kMemTempAlloc, length + 1));
    memcpy(group.name, name != nullptr ? name : "", length + 1);
    m_MetaParents.push_back(group);
    m_CurrentNode = group.value;
}

void JSONWrite::EndMetaGroup()
{
    if (m_MetaParents.empty())
        return;
    MetaParent group = m_MetaParents.back();
    m_MetaParents.pop_back();
    JSONValue* outer = m_MetaParents.empty() ? &m_Document : m_MetaParents.back().value;
    AppendToNode(*outer, group.name, *group.value);
    VELTO_DELETE(group.value, kMemTempAlloc);
    VELTO_FREE(kMemTempAlloc, group.name);
    m_CurrentNode = outer;
}

JSONWrite::~JSONWrite()
{
    // Groups left open are dropped with their nodes.
    for (MetaParent& group : m_MetaParents)
    {
        VELTO_DELETE(group.value, kMemTempAlloc);
        VELTO_FREE(kMemTempAlloc, group.name);
    }
}

void JSONWrite::AppendToNode(JSONValue& parent, const char* name, JSONValue& value)
{
    if (parent.IsObject())
    {
        JSONValue key(name, static_cast<rapidjson::SizeType>(strlen(name)), m_Document.GetAllocator());
        parent.AddMember(key, value, m_Document.GetAllocator());
    }
    else if (parent.IsArray())
    {
        parent.PushBack(value, m_Document.GetAllocator());
    }
    else
    {
        DebugStringToFile("Unexpected node type.", 0, __FILE__, __LINE__, kLogModeError);
        value.SetNull();
    }
}

void JSONWrite::WriteValue(ColorRGBA32& data)
{
    TransferJSONShape(data, *this);
}

void JSONWrite::WriteValue(BitField& data)
{
    TransferJSONShape(data, *this);
}

void JSONWrite::WriteValue(MonoPPtr& data)
{
    int fileID = data.m_InstanceID;
    long long pathID = 0;
    if ((m_Flags & kReadWriteFromSerializedFile) != 0)
    {
        LocalSerializedObjectIdentifier local;
        if (PersistentObjectProvider* provider = GetPersistentObjectProvider())
            provider->InstanceIDToLocalSerializedObjectIdentifier(data.m_InstanceID, local);
        fileID = local.localSerializedFileIndex;
        pathID = local.localIdentifierInFile;
    }
    Transfer(fileID, "m_FileID", kHideInEditorMask);
    Transfer(pathID, "m_PathID", kHideInEditorMask);
}

void JSONWrite::WriteHex64(const void* eightBytes)
{
    char text[16];
    BytesToHexString(eightBytes, 8, text);
    m_CurrentNode->SetString(text, 16, m_Document.GetAllocator());
}

void JSONWrite::OutputToString(VeltoStr& output, bool pretty) const
{
    TempBufferWriter buffer;
    if (pretty)
    {
        rapidjson::PrettyWriter<TempBufferWriter, rapidjson::UTF8<>, rapidjson::UTF8<>, JSONAllocator> writer(buffer);
        writer.SetIndent(' ', 4);
        m_Document.Accept(writer);
    }
    else
    {
        PrintCompact(m_Document, buffer);
    }
    output.assign(buffer.Data(), buffer.Size());
}

void JSONWrite::OutputToCachedWriter(CachedWriter& writer) const
{
    CachedWriterWrapper stream(writer);
    PrintCompact(m_Document, stream);
}
