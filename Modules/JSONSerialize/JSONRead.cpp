#include "Modules/JSONSerialize/JSONRead.h"

#include "Modules/JSONSerialize/JSONValueShapes.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Strings/HexString.h"
#include "Runtime/Mono/SerializationFieldFunctions.h"
#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include <rapidjson/stringbuffer.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <strings.h>

namespace
{
// The C library's atol over a counted text: blanks, a sign, digits up to the first other byte.
long long ParseLeadingInteger(const char* text, size_t length)
{
    size_t i = 0;
    while (i < length && isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    return static_cast<long long>(negative ? 0 - value : value);
}

// The nearest float to a number. Past the float range that is the largest float of the number's
// sign: a plain conversion would give an infinity, which JSON cannot hold, so a value read and
// written again would come back as null and then 0.
float NearestFloat(double value)
{
    const double largest = std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::max();
    if (value < -largest)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

// Sign, digits and a fraction: no exponent, no blanks (so "1e5" is 1 and " 1" is 0).
float ParseSimpleDecimal(const char* text, size_t length)
{
    size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    double value = 0.0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10.0 + (text[i] - '0');
    if (i < length && text[i] == '.')
    {
        double weight = 0.1;
        for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        {
            value += (text[i] - '0') * weight;
            weight *= 0.1;
        }
    }
    return NearestFloat(negative ? -value : value);
}

int NodeToInt(const JSONValue& node)
{
    if (node.IsInt())
        return node.GetInt();
    if (node.IsNumber())
    {
        const double d = node.GetDouble();
        if (std::isnan(d))
            return 0;
        if (d >= 2147483647.0)
            return std::numeric_limits<int>::max();
        if (d <= -2147483648.0)
            return std::numeric_limits<int>::min();
        return static_cast<int>(d);
    }
    if (node.IsString())
        return static_cast<int>(static_cast<uint32_t>(ParseLeadingInteger(node.GetString(), node.GetStringLength())));
    return 0;
}

unsigned NodeToUnsigned(const JSONValue& node)
{
    if (node.IsUint())
        return node.GetUint();
    if (node.IsNumber())
    {
        const double d = node.GetDouble();
        if (std::isnan(d) || d <= 0.0)
            return 0;
        if (d >= 4294967295.0)
            return std::numeric_limits<unsigned>::max();
        return static_cast<unsigned>(d);
    }
    if (node.IsString())
        return static_cast<uint32_t>(ParseLeadingInteger(node.GetString(), node.GetStringLength()));
    return 0;
}

// Exactly 16 hexadecimal digits, two per byte in memory order; anything else gives 0.
uint64_t NodeToHex64(const JSONValue& node)
{
    if (!node.IsString() || node.GetStringLength() != 16)
        return 0;
    const char* text = node.GetString();
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
    {
        const int high = HexDigitValue(text[i * 2]);
        const int low = HexDigitValue(text[i * 2 + 1]);
        if (high < 0 || low < 0)
            return 0;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    uint64_t value;
    memcpy(&value, bytes, sizeof(value));
    return value;
}

float NodeToFloat(const JSONValue& node)
{
    if (node.IsNumber())
        return NearestFloat(node.GetDouble());
    if (node.IsString())
        return ParseSimpleDecimal(node.GetString(), node.GetStringLength());
    return 0.0f;
}

template<class... Args>
void AppendFormatted(std::string& text, const char* format, Args... args)
{
    const int length = snprintf(nullptr, 0, format, args...);
    if (length <= 0)
        return;
    text.resize(static_cast<size_t>(length) + 1);
    snprintf(&text[0], text.size(), format, args...);
    text.resize(static_cast<size_t>(length));
}
} // namespace

JSONRead::~JSONRead() = default;

void JSONRead::Init(TransferInstructionFlags flags, MemLabelIdentifier label)
{
    m_Flags = flags;
    m_Label = label;
    m_CurrentTypeName = nullptr;
    m_ExpectedVersion = 0;
    m_NameConversions = nullptr;
    m_DidRead = false;
    m_CurrentNode = nullptr;
    m_Cursor = ArrayCursor { nullptr, 0 };
    InitArrays();
    m_SavedFields.reserve(kReservedLevels);
    m_OpenGroups.reserve(kReservedLevels);
}

void JSONRead::SaveFieldGrowing(const SavedField& saved)
{
    m_SavedFields.push_back(saved);
}

void JSONRead::LogUnexpectedNodeType()
{
    DebugStringToFile("Unexpected node type.", 0, __FILE__, __LINE__, kLogModeError);
}

const JSONValue* JSONRead::GetValueForKey(const JSONValue* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    if (node->IsObject())
        return FindMemberNamed(*node, name, strlen(name));
    if (node->IsArray())
    {
        // An array read by position: its own cursor from 0, nothing past its end.
        ArrayCursor& cursor = m_Cursor;
        if (cursor.array != node)
            cursor = ArrayCursor { node, 0 };
        if (cursor.index >= node->Size())
            return nullptr;
        return &(*node)[cursor.index++];
    }
    return nullptr;
}

const JSONValue* JSONRead::GetValueForKeyWithNameConversion(const JSONValue* node, const char* name)
{
    if (const JSONValue* found = GetValueForKey(node, name))
        return found;
    return node != nullptr ? FindUnderFormerName(*node, name) : nullptr;
}

const JSONValue* JSONRead::FindUnderFormerName(const JSONValue& node, const char* name)
{
    if (m_CurrentTypeName == nullptr)
        return nullptr;
    const AllowNameConversions* tables[] = { m_NameConversions, GetGlobalAllowNameConversions() };
    for (const AllowNameConversions* table : tables)
    {
        if (table == nullptr)
            continue;
        const AllowNameConversions::OldNames* names = GetAllowNameConversions(table, m_CurrentTypeName, name);
        if (names == nullptr)
            continue;
        for (const char* oldName : *names)
        {
            if (const JSONValue* found = GetValueForKey(&node, oldName))
                return found;
        }
    }
    return nullptr;
}

int JSONRead::GetDataVersion()
{
    MetaFlagAndVersion& entry = m_MetaFlags;
    if (entry.dataVersion != -1)
        return entry.dataVersion;
    auto versionIn = [](const JSONValue* node, int& version)
    {
        if (node == nullptr || !node->IsObject())
            return false;
        auto it = node->FindMember("serializedVersion");
        if (it == node->MemberEnd())
            return false;
        // The writer's decimal text is never taken for version 1: only hand-written JSON
        // without the member reads as old data.
        version = it->value.IsNumber() ? NodeToInt(it->value) : 0;
        return true;
    };
    int version = 1;
    if (!versionIn(m_CurrentNode, version))
    {
        for (size_t i = m_OpenGroups.size(); i > 0; --i)
        {
            if (versionIn(m_OpenGroups[i - 1].parent, version))
                break;
        }
    }
    entry.dataVersion = version;
    return version;
}

int JSONRead::StartSequence() const
{
    return m_CurrentNode != nullptr && m_CurrentNode->IsArray() ? static_cast<int>(m_CurrentNode->Size()) : 0;
}

void JSONRead::BeginMetaGroup(const char* name)
{
    m_OpenGroups.push_back(OpenGroup { m_CurrentNode, m_Cursor });
    const JSONValue* group = nullptr;
    if (m_CurrentNode != nullptr && m_CurrentNode->IsObject())
    {
        auto it = m_CurrentNode->FindMember(name);
        if (it != m_CurrentNode->MemberEnd())
            group = &it->value;
    }
    m_CurrentNode = group;
    m_Cursor = ArrayCursor { group, 0 };
}

void JSONRead::EndMetaGroup()
{
    if (m_OpenGroups.empty())
        return;
    const OpenGroup& group = m_OpenGroups.back();
    m_CurrentNode = group.parent;
    m_Cursor = group.cursor;
    m_OpenGroups.pop_back();
}

int JSONRead::StringOutputHandler(std::string& target, const char* bytes, size_t length)
{
    target.append(bytes, length);
    return 1;
}

void JSONRead::TransferBasicData(bool& data)
{
    const JSONValue& node = *m_CurrentNode;
    if (node.IsBool())
        data = node.GetBool();
    else if (node.IsString())
        data = node.GetStringLength() == 4 && strncasecmp(node.GetString(), "true", 4) == 0;
    else if (node.IsNumber())
        data = node.GetDouble() != 0.0;
    else
        data = false;
}

void JSONRead::TransferBasicData(char& data)
{
    data = static_cast<char>(NodeToInt(*m_CurrentNode));
}
void JSONRead::TransferBasicData(signed char& data)
{
    data = static_cast<signed char>(NodeToInt(*m_CurrentNode));
}
void JSONRead::TransferBasicData(unsigned char& data)
{
    data = static_cast<unsigned char>(NodeToUnsigned(*m_CurrentNode));
}
void JSONRead::TransferBasicData(short& data)
{
    data = static_cast<short>(NodeToInt(*m_CurrentNode));
}
void JSONRead::TransferBasicData(unsigned short& data)
{
    data = static_cast<unsigned short>(NodeToUnsigned(*m_CurrentNode));
}
void JSONRead::TransferBasicData(int& data)
{
    data = NodeToInt(*m_CurrentNode);
}
void JSONRead::TransferBasicData(unsigned int& data)
{
    data = NodeToUnsigned(*m_CurrentNode);
}

void JSONRead::TransferBasicData(long long& data)
{
    const JSONValue& node = *m_CurrentNode;
    if ((GetMetaFlags() & kJSONHex64MetaFlag) != 0)
        data = static_cast<long long>(NodeToHex64(node));
    else if (node.IsInt64())
        data = node.GetInt64();
    else if (node.IsUint64())
        data = static_cast<long long>(node.GetUint64());
    else
        data = 0;
}

void JSONRead::TransferBasicData(unsigned long long& data)
{
    const JSONValue& node = *m_CurrentNode;
    if ((GetMetaFlags() & kJSONHex64MetaFlag) != 0)
        data = NodeToHex64(node);
    else if (node.IsUint64())
        data = node.GetUint64();
    else if (node.IsInt64())
        data = static_cast<unsigned long long>(node.GetInt64());
    else
        data = 0;
}

void JSONRead::TransferBasicData(long& data)
{
    long long value = 0;
    TransferBasicData(value);
    data = static_cast<long>(value);
}

void JSONRead::TransferBasicData(unsigned long& data)
{
    unsigned long long value = 0;
    TransferBasicData(value);
    data = static_cast<unsigned long>(value);
}

void JSONRead::TransferBasicData(float& data)
{
    data = NodeToFloat(*m_CurrentNode);
}

void JSONRead::TransferBasicData(double& data)
{
    const JSONValue& node = *m_CurrentNode;
    data = node.IsNumber() ? node.GetDouble() : static_cast<double>(NodeToFloat(node));
}

void JSONRead::NodeToText(std::string& text) const
{
    const JSONValue& node = *m_CurrentNode;
    text.clear();
    if (node.IsString())
        text.assign(node.GetString(), node.GetStringLength());
    else if (node.IsBool())
        text = node.GetBool() ? "true" : "false";
    else if (node.IsInt())
        AppendFormatted(text, "%i", node.GetInt());
    else if (node.IsUint())
        AppendFormatted(text, "%u", node.GetUint());
    else if (node.IsInt64())
        AppendFormatted(text, "%lli", static_cast<long long>(node.GetInt64()));
    else if (node.IsUint64())
        AppendFormatted(text, "%llu", static_cast<unsigned long long>(node.GetUint64()));
    else if (node.IsNumber())
        AppendFormatted(text, "%f", node.GetDouble());
}

void JSONRead::ReadValue(ColorRGBA32& data)
{
    TransferJSONShape(data, *this);
}

void JSONRead::ReadValue(BitField& data)
{
    TransferJSONShape(data, *this);
    // Old masks kept their high bits in bit 5's place.
    if (GetDataVersion() == 1 && (data.m_Bits & 0x20u) != 0)
        data.m_Bits |= 0xFFFF0000u;
}

void JSONRead::ReadValue(MonoPPtr& data)
{
    if ((m_Flags & kReadWriteFromSerializedFile) != 0)
    {
        LocalSerializedObjectIdentifier local;
        Transfer(local.localSerializedFileIndex, "m_FileID", kHideInEditorMask);
        Transfer(local.localIdentifierInFile, "m_PathID", kHideInEditorMask);
        int instanceID = 0;
        if (PersistentObjectProvider* provider = GetPersistentObjectProvider())
            provider->LocalSerializedObjectIdentifierToInstanceID(local, instanceID);
        data.m_InstanceID = instanceID;
        return;
    }
    Transfer(data.m_InstanceID, "m_FileID", kHideInEditorMask);
    long long unused = 0;
    Transfer(unused, "m_PathID", kHideInEditorMask);
}
