#pragma once

#include "Modules/JSONSerialize/JSONDocument.h"
#include "Modules/JSONSerialize/JSONTransferFlags.h"
#include "Modules/JSONSerialize/TextDOMTransferBase.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <rapidjson/error/error.h>

#include <cstring>
#include <string>

class CacheReaderBase;
class ColorRGBA32;
struct AllowNameConversions;
struct BitField;
struct MonoPPtr;

// Fills engine data from JSON text: parses the whole text first, then answers each field by
// looking its name (or a former name) up in the current JSON object. Fields the text does not
// hold keep their values; values of another JSON kind are converted. The text is outside input:
// its nesting is refused beyond kMaxDepth levels before the parser descends further.
class JSONRead : public TextDOMTransferReadBase<JSONRead>
{
public:
    enum
    {
        kMaxDepth = 512
    };

    // In situ the buffer is decoded in place and must outlive the reader; otherwise length bytes
    // of text are parsed (a zero byte ends the text).
    JSONRead(char* text, size_t length, TransferInstructionFlags flags, MemLabelIdentifier label, bool inSitu);
    // The bytes of a cached reader from start up to end.
    JSONRead(
        CacheReaderBase& reader, size_t start, size_t end, TransferInstructionFlags flags, MemLabelIdentifier label);
    ~JSONRead();
    JSONRead(const JSONRead&) = delete;
    JSONRead& operator=(const JSONRead&) = delete;

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }

    bool HasParseError() const { return m_ParseResult.IsError(); }
    rapidjson::ParseErrorCode GetParseErrorCode() const { return m_ParseResult.Code(); }
    const JSONValue& GetRoot() const { return m_Document; }
    bool DidReadLastProperty() const { return m_DidRead; }
    MemLabelIdentifier GetMemLabel() const { return m_Label; }

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(&data), metaFlags);
    }

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags = 0)
    {
        TransferNestedObject(name, metaFlags, typeName, [&]() { ReadValue(data); });
    }

    void TransferBasicData(bool& data);
    void TransferBasicData(char& data);
    void TransferBasicData(signed char& data);
    void TransferBasicData(unsigned char& data);
    void TransferBasicData(short& data);
    void TransferBasicData(unsigned short& data);
    void TransferBasicData(int& data);
    void TransferBasicData(unsigned int& data);
    void TransferBasicData(long& data);
    void TransferBasicData(unsigned long& data);
    void TransferBasicData(long long& data);
    void TransferBasicData(unsigned long long& data);
    void TransferBasicData(float& data);
    void TransferBasicData(double& data);

    // A string member read for a consumer that copies it anyway (a managed string field): body gets
    // the characters and their count straight from a string node, or the text form of another kind
    // of node. Not run when the member is missing, as TransferNestedObject.
    template<class Body>
    void TransferStringView(const char* name, TransferMetaFlags metaFlags, Body&& body)
    {
        TransferNestedObject(name, metaFlags, "string",
            [&]()
            {
                if (m_CurrentNode->IsString())
                {
                    body(m_CurrentNode->GetString(), static_cast<size_t>(m_CurrentNode->GetStringLength()));
                    return;
                }
                std::string text;
                NodeToText(text);
                body(text.data(), text.size());
            });
    }

    template<class String>
    void TransferStringData(String& data)
    {
        // A string node is copied straight into the field: no text in between.
        if (m_CurrentNode->IsString())
        {
            data.assign(m_CurrentNode->GetString(), m_CurrentNode->GetStringLength());
            return;
        }
        std::string text;
        NodeToText(text);
        data.assign(text.data(), text.size());
    }

    void SetVersion(int version) { m_ExpectedVersion = version; }
    int GetDataVersion();
    void Align() { }

    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::value_type Element;
        const JSONValue& node = *m_CurrentNode;
        if (node.IsNull())
        {
            SerializeTraits<Container>::ResizeSTLStyleArray(data, 0, m_Label);
            return;
        }
        if (!node.IsArray())
        {
            LogUnexpectedNodeType();
            return;
        }
        SerializeTraits<Container>::ResizeSTLStyleArray(data, static_cast<int>(node.Size()), m_Label);
        const char* oldTypeName = m_CurrentTypeName;
        rapidjson::SizeType index = 0;
        for (auto it = data.begin(); it != data.end() && index < node.Size(); ++it, ++index)
        {
            m_CurrentNode = &node[index];
            m_CurrentTypeName = SerializeTraits<Element>::GetTypeString(&*it);
            ReadValue(*it);
        }
        m_CurrentNode = &node;
        m_CurrentTypeName = oldTypeName;
    }

    // An array member read into storage the caller owns (a managed array): storageFor(count) gives
    // room for count elements of T, stride bytes apart, and is asked for 0 when the member is null
    // or, after "Unexpected node type.", of another kind. Elements are read as
    // TransferSTLStyleArray reads them into new elements; not run when the member is missing.
    template<class T, class Storage>
    void TransferArrayInto(const char* name, const char* typeName, size_t stride, Storage&& storageFor)
    {
        TransferNestedObject(name, kNoTransferFlags, typeName,
            [&]()
            {
                const JSONValue& node = *m_CurrentNode;
                if (!node.IsArray())
                {
                    if (!node.IsNull())
                        LogUnexpectedNodeType();
                    storageFor(0);
                    return;
                }
                const rapidjson::SizeType count = node.Size();
                char* storage = storageFor(static_cast<int>(count));
                const char* oldTypeName = m_CurrentTypeName;
                for (rapidjson::SizeType index = 0; index < count; ++index)
                {
                    T value {};
                    m_CurrentNode = &node[index];
                    m_CurrentTypeName = SerializeTraits<T>::GetTypeString(&value);
                    ReadValue(value);
                    memcpy(storage + stride * index, &value, sizeof(T));
                }
                m_CurrentNode = &node;
                m_CurrentTypeName = oldTypeName;
            });
    }

    // The length of the current node when it is an array, else 0.
    int StartSequence() const;
    void BeginMetaGroup(const char* name);
    void EndMetaGroup();

    // Lookups: the first member of that name in an object, the element at the cursor in an array.
    const JSONValue* GetValueForKey(const JSONValue* node, const char* name);
    const JSONValue* GetValueNodeForKey(const char* name) { return GetValueForKey(m_CurrentNode, name); }
    // Also tries the former names registered for (current type name, name).
    const JSONValue* GetValueForKeyWithNameConversion(const JSONValue* node, const char* name);

    // The member under name (or a former name) as the current node while body reads it; when it
    // is missing body is not run and did-read stays false.
    template<class Body>
    void TransferNestedObject(const char* name, TransferMetaFlags metaFlags, const char* typeName, Body&& body)
    {
        m_DidRead = false;
        if ((metaFlags & kJSONSkipMetaFlag) != 0)
            return;
        const JSONValue* found = FindField(name, strlen(name));
        if (found == nullptr)
            return;
        EnterField(*found, typeName, static_cast<int>(metaFlags));
        body();
        LeaveField();
        m_DidRead = true;
    }

    // An array member of objects: null resizes to 0, an array to its length and reads element(i)
    // from each entry, any other kind logs "Unexpected node type." and changes nothing.
    template<class Resize, class Element>
    void TransferObjectArray(
        const char* name, TransferMetaFlags metaFlags, const char* elementTypeName, Resize&& resize, Element&& element)
    {
        m_DidRead = false;
        if ((metaFlags & kJSONSkipMetaFlag) != 0)
            return;
        const JSONValue* found = FindField(name, strlen(name));
        if (found == nullptr)
            return;
        EnterField(*found, "Array", static_cast<int>(metaFlags));
        if (found->IsNull())
            resize(0);
        else if (!found->IsArray())
            LogUnexpectedNodeType();
        else
        {
            const int count = static_cast<int>(found->Size());
            resize(count);
            for (int i = 0; i < count; ++i)
            {
                m_CurrentNode = &(*found)[static_cast<rapidjson::SizeType>(i)];
                m_CurrentTypeName = elementTypeName;
                element(i);
            }
        }
        LeaveField();
        m_DidRead = true;
    }

    // Callback for text sinks: appends the bytes to the string.
    static int StringOutputHandler(std::string& target, const char* bytes, size_t length);

private:
    // Where positional reads of an array node are: they start at its first element.
    struct ArrayCursor
    {
        const JSONValue* array;
        unsigned index;
    };

    // What entering a field replaces, put back when it is left: one frame a level rather than a
    // stack for each of them.
    struct SavedField
    {
        const JSONValue* node;
        const char* typeName;
        ArrayCursor cursor;
        MetaFlagAndVersion metaFlags;
    };
    // What a meta group replaces; its parent also answers for the data version.
    struct OpenGroup
    {
        const JSONValue* parent;
        ArrayCursor cursor;
    };

    void Init(TransferInstructionFlags flags, MemLabelIdentifier label);
    void ParseOwnText();
    void ParseInPlace(char* text);
    template<class Stream, unsigned kFlags>
    void Parse(Stream& stream);

    // The first member named by the length bytes at name, or null: the name's length is known
    // where it is a literal, so most members are passed over on their lengths alone.
    static const JSONValue* FindMemberNamed(const JSONValue& object, const char* name, size_t length)
    {
        for (auto it = object.MemberBegin(), end = object.MemberEnd(); it != end; ++it)
        {
            if (it->name.GetStringLength() == length && memcmp(it->name.GetString(), name, length) == 0)
                return &it->value;
        }
        return nullptr;
    }

    // GetValueForKeyWithNameConversion on the current node, with the object member found in line.
    const JSONValue* FindField(const char* name, size_t length)
    {
        const JSONValue* node = m_CurrentNode;
        if (node == nullptr || !node->IsObject())
            return GetValueForKeyWithNameConversion(node, name);
        if (const JSONValue* found = FindMemberNamed(*node, name, length))
            return found;
        return FindUnderFormerName(*node, name);
    }
    // The member under one of the names registered as name's former ones, or null.
    const JSONValue* FindUnderFormerName(const JSONValue& node, const char* name);

    // A field's positional reads start at its node's first element; its flags add to those of
    // the fields around it.
    void EnterField(const JSONValue& node, const char* typeName, int metaFlags)
    {
        const SavedField saved { m_CurrentNode, m_CurrentTypeName, m_Cursor, m_MetaFlags };
        // The push that grows the array is out of line: the one in line is taken only with room.
        if (m_SavedFields.size() < m_SavedFields.capacity())
            m_SavedFields.push_back(saved);
        else
            SaveFieldGrowing(saved);
        m_CurrentNode = &node;
        m_CurrentTypeName = typeName;
        m_Cursor = ArrayCursor { &node, 0 };
        m_MetaFlags = MetaFlagAndVersion { -1, metaFlags | m_MetaFlags.metaFlags };
    }

    void LeaveField()
    {
        const SavedField& saved = m_SavedFields.back();
        m_CurrentNode = saved.node;
        m_CurrentTypeName = saved.typeName;
        m_Cursor = saved.cursor;
        m_MetaFlags = saved.metaFlags;
        m_SavedFields.pop_back();
    }
    void SaveFieldGrowing(const SavedField& saved);

    void NodeToText(std::string& text) const;
    static void LogUnexpectedNodeType();

    template<class T>
    void ReadValue(T& data)
    {
        if constexpr (IsTextDOMString<T>::value)
            TransferStringData(data);
        else if constexpr (std::is_arithmetic<T>::value)
            TransferBasicData(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }
    void ReadValue(ColorRGBA32& data);
    void ReadValue(BitField& data);
    void ReadValue(MonoPPtr& data);

    MemLabelIdentifier m_Label;
    int m_ExpectedVersion;
    const char* m_CurrentTypeName;
    bool m_DidRead;
    const JSONValue* m_CurrentNode;
    ArrayCursor m_Cursor;
    // Innermost last.
    dynamic_array<SavedField> m_SavedFields;
    dynamic_array<OpenGroup> m_OpenGroups;
    const AllowNameConversions* m_NameConversions;
    // The copy of a text the caller keeps, parsed in place: the document's strings point into it.
    dynamic_array<char> m_OwnText;
    JSONDocument m_Document;
    rapidjson::ParseResult m_ParseResult;
};

// An engine object reference (a GUI style's font and backgrounds) read from text: the reference
// becomes the object's instanceID member, 0 when it has none.
inline void TransferTextPPtr(int& instanceID, JSONRead& transfer)
{
    int value = 0;
    transfer.Transfer(value, "instanceID");
    instanceID = value;
}

inline void TransferPPtr(int& instanceID, JSONRead& transfer)
{
    TransferTextPPtr(instanceID, transfer);
}
