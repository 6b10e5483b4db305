#pragma once

#include "Modules/JSONSerialize/JSONDocument.h"
#include "Modules/JSONSerialize/JSONTransferFlags.h"
#include "Modules/JSONSerialize/TextDOMTransferBase.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cmath>
#include <cstdint>
#include <cstring>

class CachedWriter;
class ColorRGBA32;
struct BitField;
struct MonoPPtr;

// One open meta group of the writer: its node and a copy of its name (plain data, as the stack's
// storage moves by copying bytes).
struct MetaParent
{
    JSONValue* value;
    char* name;
};

// Turns the field-by-field transfer of an object into a JSON document, one node per field, and
// prints it compact or indented at the end. One writer serves one document.
class JSONWrite : public TextDOMTransferWriteBase<JSONWrite>
{
public:
    explicit JSONWrite(TransferInstructionFlags flags);
    ~JSONWrite();
    JSONWrite(const JSONWrite&) = delete;
    JSONWrite& operator=(const JSONWrite&) = delete;

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    bool DidReadLastProperty() const { return false; }

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        TransferNestedObject(name, metaFlags, nullptr, [&]() { WriteValue(data); });
    }

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        Transfer(data, name, metaFlags);
    }

    // Scalars replace the current node; 64-bit integers honour the hexadecimal flag.
    template<class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same<T, bool>::value)
        {
            unsigned char byte;
            memcpy(&byte, &data, 1);
            m_CurrentNode->SetBool(byte != 0);
        }
        else if constexpr (std::is_floating_point<T>::value)
        {
            // JSON has no NaN or infinities: such a value is written as null, which the reader
            // takes as 0, so the text stays valid JSON that any parser reads.
            if (std::isfinite(data))
                m_CurrentNode->SetDouble(static_cast<double>(data));
            else
                m_CurrentNode->SetNull();
        }
        else if constexpr (sizeof(T) == 8)
        {
            if ((GetMetaFlags() & kJSONHex64MetaFlag) != 0)
                WriteHex64(&data);
            else if constexpr (std::is_signed<T>::value)
                m_CurrentNode->SetInt64(static_cast<int64_t>(data));
            else
                m_CurrentNode->SetUint64(static_cast<uint64_t>(data));
        }
        else if constexpr (std::is_signed<T>::value)
            m_CurrentNode->SetInt(static_cast<int>(data));
        else
            m_CurrentNode->SetUint(static_cast<unsigned>(data));
    }

    // A JSON string of the text up to its first zero byte.
    void TransferStringToCurrentNode(const char* text);
    // The version member "serializedVersion", as decimal text.
    void SetVersion(int version);
    void Align() { }

    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        StartSequence(static_cast<int>(data.size()));
        if ((metaFlags & kJSONSkipMetaFlag) != 0)
            return;
        for (auto it = data.begin(); it != data.end(); ++it)
            Transfer(*it, "data", metaFlags);
    }

    // The current node becomes an empty array with room for size elements.
    void StartSequence(int size);
    void BeginMetaGroup(const char* name);
    void EndMetaGroup();
    // Objects get a member (a repeated name is appended again), arrays an element; anything else
    // logs "Unexpected node type." and drops the value. value is left null.
    void AppendToNode(JSONValue& parent, const char* name, JSONValue& value);

    // One member under name: a fresh node, an object until body makes it something else, that
    // body fills (a field's value, or the fields of a nested script object).
    template<class Body>
    void TransferNestedObject(const char* name, TransferMetaFlags metaFlags, const char*, Body&& body)
    {
        if ((metaFlags & kJSONSkipMetaFlag) != 0)
            return;
        PushMetaFlag(static_cast<int>(metaFlags));
        JSONValue* parent = m_CurrentNode;
        JSONValue value(rapidjson::kObjectType);
        m_CurrentNode = &value;
        body();
        if (m_CurrentNode != nullptr)
            AppendToNode(*parent, name, value);
        m_CurrentNode = parent;
        PopMetaFlag();
    }

    // An array member of count objects, element(i) writing the members of the i-th.
    template<class Element>
    void TransferObjectArray(const char* name, TransferMetaFlags metaFlags, int count, Element&& element)
    {
        if ((metaFlags & kJSONSkipMetaFlag) != 0)
            return;
        PushMetaFlag(static_cast<int>(metaFlags));
        JSONValue* parent = m_CurrentNode;
        JSONValue array(rapidjson::kArrayType);
        array.Reserve(static_cast<rapidjson::SizeType>(count), m_Document.GetAllocator());
        for (int i = 0; i < count; ++i)
        {
            JSONValue value(rapidjson::kObjectType);
            m_CurrentNode = &value;
            element(i);
            AppendToNode(array, "data", value);
        }
        AppendToNode(*parent, name, array);
        m_CurrentNode = parent;
        PopMetaFlag();
    }

    void OutputToString(VeltoStr& output, bool pretty) const;
    void OutputToCachedWriter(CachedWriter& writer) const;

    const JSONValue& GetRoot() const { return m_Document; }

private:
    template<class T>
    void WriteValue(T& data)
    {
        if constexpr (IsTextDOMString<T>::value)
            TransferStringToCurrentNode(data.c_str());
        else if constexpr (std::is_arithmetic<T>::value)
            TransferBasicData(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }
    // Shapes of their own in JSON: channels as numbers, a versioned mask, a script reference.
    void WriteValue(ColorRGBA32& data);
    void WriteValue(BitField& data);
    void WriteValue(MonoPPtr& data);
    void WriteHex64(const void* eightBytes);

    dynamic_array<MetaParent> m_MetaParents;
    JSONValue* m_CurrentNode;
    JSONDocument m_Document;
};

// An engine object reference (a GUI style's font and backgrounds) as text: the object holding its
// instance id, 0 for none.
inline void TransferTextPPtr(int& instanceID, JSONWrite& transfer)
{
    transfer.Transfer(instanceID, "instanceID");
}

inline void TransferPPtr(int& instanceID, JSONWrite& transfer)
{
    TransferTextPPtr(instanceID, transfer);
}
