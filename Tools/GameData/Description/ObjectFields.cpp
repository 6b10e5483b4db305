#include "Tools/GameData/Description/ObjectFields.h"

#include "Tools/GameData/Description/TypeTreeKinds.h"

#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Lays out JSON values as the nodes of a source type tree describe them, copying each node it
// writes into a tree of its own: the tree of just the fields given.
class FieldLayout
{
public:
    FieldLayout(const ReferenceResolver& resolver, std::string& error)
        : m_Resolver(resolver)
        , m_Error(error)
    {
    }

    TypeTree& Tree() { return m_Tree; }
    dynamic_array<uint8_t>& Bytes() { return m_Bytes; }

    void StartRoot(const TypeTreeIterator& source)
    {
        // A new tree has one root, which takes the source root's place.
        m_Tree.Reset();
        m_Tree.Nodes()[0] = source.GetNode();
        m_Tree.Nodes()[0].m_ByteSize = 0;
        CopyStrings(source, m_Tree.Root());
    }

    // A member of a structure: only the members given (partial), or every member (whole), the
    // ones left out being zero.
    bool WriteStructure(const TypeTreeIterator& source, const TypeTreeIterator& copy, const rapidjson::Value* value,
        const std::string& pointer, bool whole)
    {
        if (value != nullptr && !value->IsObject())
            return Refuse(pointer, std::string("is no object: ") + source.Type().c_str() + " takes an object");
        if (value != nullptr)
            for (auto member = value->MemberBegin(); member != value->MemberEnd(); ++member)
                if (FindChild(source, member->name.GetString()).IsNull())
                    return Refuse(AppendPointer(pointer, member->name.GetString()),
                        std::string("is no field of ") + source.Type().c_str());
        for (TypeTreeIterator child = source.Children(); !child.IsNull(); child = child.Next())
        {
            const rapidjson::Value* member = nullptr;
            if (value != nullptr)
            {
                auto found = value->FindMember(child.Name().c_str());
                if (found != value->MemberEnd())
                    member = &found->value;
            }
            if (member == nullptr && !whole)
                continue;
            if (!WriteNode(child, copy, member, AppendPointer(pointer, child.Name().c_str()), whole))
                return false;
        }
        return true;
    }

    void Finish() { m_Tree.Renumber(); }

private:
    static TypeTreeIterator FindChild(const TypeTreeIterator& parent, const char* name)
    {
        for (TypeTreeIterator child = parent.Children(); !child.IsNull(); child = child.Next())
            if (strcmp(child.Name().c_str(), name) == 0)
                return child;
        return TypeTreeIterator();
    }

    void CopyStrings(const TypeTreeIterator& source, const TypeTreeIterator& copy)
    {
        m_Tree.AssignTypeString(copy, source.Type().c_str());
        m_Tree.AssignNameString(copy, source.Name().c_str());
    }

    TypeTreeIterator CopyNode(const TypeTreeIterator& source, const TypeTreeIterator& parent)
    {
        TypeTreeIterator copy = m_Tree.AddChild(parent);
        const TypeTreeNode& from = source.GetNode();
        TypeTreeNode& node = m_Tree.GetNode(copy);
        node.m_Version = from.m_Version;
        node.m_IsArray = from.m_IsArray;
        // A node with members gets its size from the members it is given (Renumber).
        node.m_ByteSize = source.Children().IsNull() ? from.m_ByteSize : 0;
        node.m_MetaFlag = from.m_MetaFlag;
        CopyStrings(source, copy);
        return copy;
    }

    bool Refuse(const std::string& pointer, const std::string& what)
    {
        m_Error = (pointer.empty() ? std::string("/") : pointer) + ": " + what;
        return false;
    }

    template<class T>
    void Append(T value)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize_uninitialized(at + sizeof(T));
        memcpy(m_Bytes.data() + at, &value, sizeof(T));
    }

    void AlignAfter(const TypeTreeIterator& source)
    {
        if ((source.GetNode().m_MetaFlag & kAlignBytesFlag) != 0)
            while (m_Bytes.size() % 4 != 0)
                m_Bytes.push_back(0);
    }

    bool WriteNode(const TypeTreeIterator& source, const TypeTreeIterator& parent, const rapidjson::Value* value,
        const std::string& pointer, bool whole)
    {
        const TypeTreeIterator copy = CopyNode(source, parent);
        bool written = false;
        switch (ClassifyTypeTreeNode(source))
        {
        case TypeTreeNodeKind::kBool:
        case TypeTreeNodeKind::kInteger:
        case TypeTreeNodeKind::kNumber:
            written = WriteScalar(source, value, pointer);
            break;
        case TypeTreeNodeKind::kString:
            written = WriteString(source, copy, value, pointer);
            break;
        case TypeTreeNodeKind::kReference:
            written = WriteReference(source, copy, value, pointer);
            break;
        case TypeTreeNodeKind::kArray:
        case TypeTreeNodeKind::kMap:
            written = WriteContainer(source, copy, value, pointer);
            break;
        case TypeTreeNodeKind::kStructure:
            written = WriteStructure(source, copy, value, pointer, whole);
            break;
        case TypeTreeNodeKind::kUnsupported:
            written = Refuse(
                pointer, std::string("has the type ") + source.Type().c_str() + ", which a description cannot give");
            break;
        }
        AlignAfter(source);
        return written;
    }

    bool WriteScalar(const TypeTreeIterator& source, const rapidjson::Value* value, const std::string& pointer)
    {
        const char* type = source.Type().c_str();
        const int size = source.GetNode().m_ByteSize;
        if (value == nullptr)
        {
            for (int i = 0; i < size; ++i)
                m_Bytes.push_back(0);
            return true;
        }
        switch (ClassifyTypeTreeNode(source))
        {
        case TypeTreeNodeKind::kBool:
            if (!value->IsBool())
                return Refuse(pointer, "is no boolean: the field is a bool");
            Append<uint8_t>(value->GetBool() ? 1 : 0);
            return true;
        case TypeTreeNodeKind::kNumber:
            if (!value->IsNumber())
                return Refuse(pointer, std::string("is no number: the field is a ") + type);
            if (size == 8)
                Append<double>(value->GetDouble());
            else
            {
                const double number = value->GetDouble();
                if (std::fabs(number) > std::numeric_limits<float>::max())
                    return Refuse(pointer, "is out of the range of a float");
                Append<float>(static_cast<float>(number));
            }
            return true;
        default:
            break;
        }
        if (!value->IsInt64() && !value->IsUint64())
            return Refuse(pointer, std::string("is no whole number: the field is a ") + type);
        IntegerRange range;
        DescribeIntegerType(source, range);
        const bool fits = value->IsInt64()
            ? value->GetInt64() >= range.minimum && (value->GetInt64() < 0 || value->GetUint64() <= range.maximum)
            : value->GetUint64() <= range.maximum;
        if (!fits)
            return Refuse(pointer, std::string("is out of the range of a ") + type);
        const uint64_t bits = value->IsInt64() ? static_cast<uint64_t>(value->GetInt64()) : value->GetUint64();
        for (int i = 0; i < size; ++i)
            m_Bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        return true;
    }

    // "string" holds an array of char: its count, then the bytes.
    bool WriteString(const TypeTreeIterator& source, const TypeTreeIterator& copy, const rapidjson::Value* value,
        const std::string& pointer)
    {
        if (value != nullptr && !value->IsString())
            return Refuse(pointer, "is no string: the field is a string");
        CopySubtree(source, copy);
        const uint32_t length = value == nullptr ? 0 : value->GetStringLength();
        Append<int32_t>(static_cast<int32_t>(length));
        for (uint32_t i = 0; i < length; ++i)
            m_Bytes.push_back(static_cast<uint8_t>(value->GetString()[i]));
        AlignAfter(source.Children());
        return true;
    }

    bool WriteReference(const TypeTreeIterator& source, const TypeTreeIterator& copy, const rapidjson::Value* value,
        const std::string& pointer)
    {
        int instanceID = 0;
        if (value != nullptr && !m_Resolver(*value, source.Type().c_str(), pointer, instanceID, m_Error))
            return false;
        CopySubtree(source, copy);
        // An instance id in the file id, as a reader that does not convert references takes it.
        Append<int32_t>(instanceID);
        Append<int64_t>(0);
        return true;
    }

    // Arrays and maps: the "Array" child holds the count and one element layout; a map's elements
    // are pairs, given as an object's members (text keys) or as an array of [key, value].
    bool WriteContainer(const TypeTreeIterator& source, const TypeTreeIterator& copy, const rapidjson::Value* value,
        const std::string& pointer)
    {
        const TypeTreeIterator array = source.Children();
        const TypeTreeIterator element = array.Children().Next();
        const bool map = ClassifyTypeTreeNode(source) == TypeTreeNodeKind::kMap;
        if (value != nullptr && !value->IsArray() && !(map && value->IsObject()))
            return Refuse(
                pointer, map ? "is no object or array: the field is a map" : "is no array: the field is an array");
        const TypeTreeIterator arrayCopy = CopyNode(array, copy);
        CopyNode(array.Children(), arrayCopy);
        const TypeTreeIterator elementCopy = CopyNode(element, arrayCopy);
        const int count
            = value == nullptr ? 0 : static_cast<int>(value->IsArray() ? value->Size() : value->MemberCount());
        Append<int32_t>(count);
        // Every element has the whole layout; the tree keeps the first element's copy.
        size_t treeSize = 0;
        bool first = true;
        auto keepFirstLayout = [&]()
        {
            if (first)
                treeSize = m_Tree.Nodes().size();
            else
                m_Tree.Nodes().resize_uninitialized(treeSize);
            first = false;
        };
        auto writeElement = [&](const rapidjson::Value& item, const std::string& at)
        {
            const bool written = WriteElementBody(element, elementCopy, &item, at);
            keepFirstLayout();
            return written;
        };
        if (value != nullptr && value->IsArray())
        {
            for (rapidjson::SizeType i = 0; i < value->Size(); ++i)
            {
                const rapidjson::Value& item = (*value)[i];
                const std::string at = AppendPointer(pointer, i);
                if (map && (!item.IsArray() || item.Size() != 2))
                    return Refuse(at, "is no [key, value] pair");
                if (!writeElement(item, at))
                    return false;
            }
        }
        else if (value != nullptr)
        {
            for (auto member = value->MemberBegin(); member != value->MemberEnd(); ++member)
            {
                const std::string at = AppendPointer(pointer, member->name.GetString());
                if (!WritePairFromMember(element, elementCopy, member->name, member->value, at))
                    return false;
                keepFirstLayout();
            }
        }
        if (first)
            FillElementTree(element, elementCopy);
        AlignAfter(array);
        return true;
    }

    bool WriteElementBody(const TypeTreeIterator& element, const TypeTreeIterator& elementCopy,
        const rapidjson::Value* item, const std::string& at)
    {
        // A pair given as [key, value].
        if (ClassifyTypeTreeNode(element) == TypeTreeNodeKind::kStructure && strcmp(element.Type().c_str(), "pair") == 0
            && item != nullptr && item->IsArray())
        {
            const TypeTreeIterator key = element.Children();
            return WriteNode(key, elementCopy, &(*item)[0], AppendPointer(at, size_t(0)), true)
                && WriteNode(key.Next(), elementCopy, &(*item)[1], AppendPointer(at, size_t(1)), true);
        }
        return WriteElementInto(element, elementCopy, item, at);
    }

    // An element's value written into the element node already copied (not a second copy).
    bool WriteElementInto(const TypeTreeIterator& element, const TypeTreeIterator& elementCopy,
        const rapidjson::Value* item, const std::string& at)
    {
        bool written = false;
        switch (ClassifyTypeTreeNode(element))
        {
        case TypeTreeNodeKind::kBool:
        case TypeTreeNodeKind::kInteger:
        case TypeTreeNodeKind::kNumber:
            written = WriteScalar(element, item, at);
            break;
        case TypeTreeNodeKind::kString:
            written = WriteString(element, elementCopy, item, at);
            break;
        case TypeTreeNodeKind::kReference:
            written = WriteReference(element, elementCopy, item, at);
            break;
        case TypeTreeNodeKind::kArray:
        case TypeTreeNodeKind::kMap:
            written = WriteContainer(element, elementCopy, item, at);
            break;
        case TypeTreeNodeKind::kStructure:
            written = WriteStructure(element, elementCopy, item, at, true);
            break;
        case TypeTreeNodeKind::kUnsupported:
            written = Refuse(
                at, std::string("has the type ") + element.Type().c_str() + ", which a description cannot give");
            break;
        }
        AlignAfter(element);
        return written;
    }

    bool WritePairFromMember(const TypeTreeIterator& element, const TypeTreeIterator& elementCopy,
        const rapidjson::Value& key, const rapidjson::Value& value, const std::string& at)
    {
        const TypeTreeIterator first = element.Children();
        if (first.IsNull() || ClassifyTypeTreeNode(first) != TypeTreeNodeKind::kString)
            return Refuse(at, "names a key, but this map's keys are no text: give [key, value] pairs");
        bool written
            = WriteNode(first, elementCopy, &key, at, true) && WriteNode(first.Next(), elementCopy, &value, at, true);
        AlignAfter(element);
        return written;
    }

    // The element layout of an empty container: the whole subtree, no bytes.
    void FillElementTree(const TypeTreeIterator& element, const TypeTreeIterator& elementCopy)
    {
        CopySubtree(element, elementCopy);
    }

    void CopySubtree(const TypeTreeIterator& source, const TypeTreeIterator& copy)
    {
        for (TypeTreeIterator child = source.Children(); !child.IsNull(); child = child.Next())
            CopySubtree(child, CopyNode(child, copy));
    }

    const ReferenceResolver& m_Resolver;
    std::string& m_Error;
    TypeTree m_Tree;
    dynamic_array<uint8_t> m_Bytes;
};
} // namespace

std::string AppendPointer(const std::string& pointer, const std::string& token)
{
    std::string result = pointer + "/";
    for (char c : token)
    {
        if (c == '~')
            result += "~0";
        else if (c == '/')
            result += "~1";
        else
            result += c;
    }
    return result;
}

std::string AppendPointer(const std::string& pointer, size_t index)
{
    return pointer + "/" + std::to_string(index);
}

bool FillObjectFields(Object& object, const rapidjson::Value& fields, const std::string& pointer,
    const ReferenceResolver& resolver, std::string& error)
{
    TypeTree full;
    GenerateTypeTree(object, &full, 0);
    FieldLayout layout(resolver, error);
    layout.StartRoot(full.Root());
    if (!layout.WriteStructure(full.Root(), layout.Tree().Root(), &fields, pointer, false))
        return false;
    layout.Finish();
    MemoryCacheReader memory(layout.Bytes());
    SafeBinaryRead reader;
    reader.Init(layout.Tree().Root(), 0, static_cast<long long>(layout.Bytes().size()), 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(memory, 0, layout.Bytes().size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    return true;
}
