#pragma once

#include "Modules/JSONSerialize/JSONAllocator.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace VeltoEngine
{
namespace Analytics
{
// Nodes come from a pool of 64 KiB chunks that the document frees at once; the pool and the
// parse stack take their memory from the engine's JSON allocator.
typedef rapidjson::MemoryPoolAllocator<JSONAllocator> JsonPoolAllocator;
typedef rapidjson::GenericDocument<rapidjson::UTF8<>, JsonPoolAllocator, JSONAllocator> JsonDocumentType;
typedef JsonDocumentType::ValueType JsonValue;

class JsonObject;

// A view of one value inside a document, whose pool holds every key and string added. A key is
// never added twice: adding an existing key does nothing and answers false. The getters leave
// their targets as they were when the member is missing or holds another kind of value.
class JsonBaseObject
{
public:
    bool AddKeyValue(const char* key, uint32_t value);
    bool AddKeyValue(const char* key, uint64_t value);
    bool AddKeyValue(const char* key, double value);
    bool AddKeyValue(const char* key, bool value);
    bool AddKeyValue(const char* key, const std::string& value);
    bool AddMember(const char* key, const std::string& value) { return AddKeyValue(key, value); }
    // Moves the object's value in; the object is left null.
    bool AddMember(const char* key, JsonObject& object);

    bool GetValue(const char* key, uint32_t& target) const;
    bool GetValue(const char* key, uint64_t& target) const;
    bool GetValue(const char* key, std::string& target) const;
    // A boolean member's value, else the default.
    void GetKeyValue(const char* key, bool defaultValue, bool& target) const;
    // Moves the member's value (of any kind) into the object; the member becomes null.
    bool GetValue(const char* key, JsonObject& object);

    size_t GetNumberOfMembers() const;
    size_t GetArraySize() const;
    bool IsArrayIndexInRange(size_t index) const;
    // True unless an object or array with at least one element.
    bool IsEmpty() const;

    // Compact text: no white space, members in insertion order, strings escaped.
    void ToJsonString(std::string& text) const;

    // The member of that key, null when missing or when this is no object.
    const JsonValue* FindMember(const char* key) const;
    const JsonValue& GetJsonValue() const { return *m_Value; }

protected:
    JsonBaseObject(JsonDocumentType* document, JsonValue* value)
        : m_Document(document)
        , m_Value(value)
    {
    }
    ~JsonBaseObject() { }
    bool HasMember(const char* key) const { return FindMember(key) != nullptr; }
    bool AddValue(const char* key, JsonValue& value);

    JsonDocumentType* m_Document;
    JsonValue* m_Value;

    friend class JsonObject;
};

// A value of its own, made for the document of another object: sub-objects are built or taken
// out in one of these.
class JsonObject : public JsonBaseObject
{
public:
    explicit JsonObject(JsonBaseObject& owner)
        : JsonBaseObject(owner.m_Document, &m_Own)
        , m_Own(rapidjson::kObjectType)
    {
    }
    // A sub-object of a sub-object shares the same document.
    explicit JsonObject(JsonObject& owner)
        : JsonObject(static_cast<JsonBaseObject&>(owner))
    {
    }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

private:
    JsonValue m_Own;
};

// A document of its own: its root value is the document.
class JsonDocument : public JsonBaseObject
{
public:
    // Nesting deeper than this refuses the text.
    static const int kMaxDepth = 512;

    JsonDocument();
    virtual ~JsonDocument() { }
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // True only when the whole text parsed. Outside text: parsed without recursion, refused past
    // kMaxDepth levels.
    bool Parse(const char* text, size_t length);
    bool Parse(const std::string& text) { return Parse(text.data(), text.size()); }

protected:
    void MakeRootObject() { m_OwnDocument.SetObject(); }

private:
    JsonDocumentType m_OwnDocument;
};

// The integer value of a number node: negative values and values past the target's range are
// clamped, so outside text never reaches an undefined conversion.
uint64_t JsonNumberAsUnsigned64(const JsonValue& value);
uint32_t JsonNumberAsUnsigned32(const JsonValue& value);
int32_t JsonNumberAsSigned32(const JsonValue& value);
} // namespace Analytics
} // namespace VeltoEngine
