#include "Modules/VeltoAnalytics/JsonObjects.h"

#include "Modules/JSONSerialize/JSONDepthLimitedHandler.h"
#include "Modules/JSONSerialize/JSONStringWriter.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cmath>
#include <limits>

namespace VeltoEngine
{
namespace Analytics
{
namespace
{
const size_t kJsonParseStackCapacity = 1024;

uint64_t ClampedUnsigned(double number)
{
    if (!(number > 0.0))
        return 0;
    if (number >= 18446744073709551615.0)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(number);
}
} // namespace

uint64_t JsonNumberAsUnsigned64(const JsonValue& value)
{
    if (value.IsUint64())
        return value.GetUint64();
    if (value.IsInt64())
        return 0;
    return value.IsNumber() ? ClampedUnsigned(value.GetDouble()) : 0;
}

uint32_t JsonNumberAsUnsigned32(const JsonValue& value)
{
    const uint64_t wide = JsonNumberAsUnsigned64(value);
    return wide > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(wide);
}

int32_t JsonNumberAsSigned32(const JsonValue& value)
{
    if (!value.IsNumber())
        return 0;
    const double number = value.IsInt64() ? static_cast<double>(value.GetInt64())
        : value.IsUint64()                ? static_cast<double>(value.GetUint64())
                                          : value.GetDouble();
    if (std::isnan(number))
        return 0;
    if (number <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (number >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(number);
}

const JsonValue* JsonBaseObject::FindMember(const char* key) const
{
    if (!m_Value->IsObject())
        return nullptr;
    JsonValue::ConstMemberIterator found = m_Value->FindMember(key);
    return found != m_Value->MemberEnd() ? &found->value : nullptr;
}

bool JsonBaseObject::AddValue(const char* key, JsonValue& value)
{
    if (!m_Value->IsObject() || HasMember(key))
        return false;
    JsonPoolAllocator& allocator = m_Document->GetAllocator();
    JsonValue name(key, allocator);
    m_Value->AddMember(name, value, allocator);
    return true;
}

bool JsonBaseObject::AddKeyValue(const char* key, uint32_t value)
{
    JsonValue node(value);
    return AddValue(key, node);
}

bool JsonBaseObject::AddKeyValue(const char* key, uint64_t value)
{
    JsonValue node(value);
    return AddValue(key, node);
}

bool JsonBaseObject::AddKeyValue(const char* key, double value)
{
    JsonValue node(value);
    return AddValue(key, node);
}

bool JsonBaseObject::AddKeyValue(const char* key, bool value)
{
    JsonValue node(value);
    return AddValue(key, node);
}

bool JsonBaseObject::AddKeyValue(const char* key, const std::string& value)
{
    JsonValue node(value.data(), static_cast<rapidjson::SizeType>(value.size()), m_Document->GetAllocator());
    return AddValue(key, node);
}

bool JsonBaseObject::AddMember(const char* key, JsonObject& object)
{
    return AddValue(key, *object.m_Value);
}

bool JsonBaseObject::GetValue(const char* key, uint32_t& target) const
{
    const JsonValue* member = FindMember(key);
    if (member == nullptr || !member->IsNumber())
        return false;
    target = JsonNumberAsUnsigned32(*member);
    return true;
}

bool JsonBaseObject::GetValue(const char* key, uint64_t& target) const
{
    const JsonValue* member = FindMember(key);
    if (member == nullptr || !member->IsNumber())
        return false;
    target = JsonNumberAsUnsigned64(*member);
    return true;
}

bool JsonBaseObject::GetValue(const char* key, std::string& target) const
{
    const JsonValue* member = FindMember(key);
    if (member == nullptr || !member->IsString())
        return false;
    target.assign(member->GetString(), member->GetStringLength());
    return true;
}

void JsonBaseObject::GetKeyValue(const char* key, bool defaultValue, bool& target) const
{
    const JsonValue* member = FindMember(key);
    target = member != nullptr && member->IsBool() ? member->GetBool() : defaultValue;
}

bool JsonBaseObject::GetValue(const char* key, JsonObject& object)
{
    if (!m_Value->IsObject())
        return false;
    JsonValue::MemberIterator found = m_Value->FindMember(key);
    if (found == m_Value->MemberEnd())
        return false;
    // Both values live in the same document's pool, so the move copies no nodes.
    *object.m_Value = found->value;
    return true;
}

size_t JsonBaseObject::GetNumberOfMembers() const
{
    return m_Value->IsObject() ? m_Value->MemberCount() : 0;
}

size_t JsonBaseObject::GetArraySize() const
{
    return m_Value->IsArray() ? m_Value->Size() : 0;
}

bool JsonBaseObject::IsArrayIndexInRange(size_t index) const
{
    return index < GetArraySize();
}

bool JsonBaseObject::IsEmpty() const
{
    return GetNumberOfMembers() == 0 && GetArraySize() == 0;
}

void JsonBaseObject::ToJsonString(std::string& text) const
{
    JSONStringBuffer buffer;
    JSONStringWriter writer(buffer);
    m_Value->Accept(writer);
    text.assign(buffer.GetString(), buffer.GetSize());
}

JsonDocument::JsonDocument()
    : JsonBaseObject(&m_OwnDocument, &m_OwnDocument)
    , m_OwnDocument(nullptr, kJsonParseStackCapacity)
{
}

bool JsonDocument::Parse(const char* text, size_t length)
{
    rapidjson::MemoryStream stream(text, length);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JSONAllocator> reader(
        nullptr, kJsonParseStackCapacity);
    bool parsed = false;
    auto generator = [&](JsonDocumentType& document)
    {
        JSONDepthLimitedHandler<JsonDocumentType> handler { document, 0, kMaxDepth };
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler).IsError();
        return parsed;
    };
    m_OwnDocument.Populate(generator);
    return parsed && !m_OwnDocument.HasParseError();
}
} // namespace Analytics
} // namespace VeltoEngine
