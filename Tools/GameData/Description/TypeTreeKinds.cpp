#include "Tools/GameData/Description/TypeTreeKinds.h"

#include "Runtime/Serialization/TypeTree.h"

#include <cstring>
#include <limits>

namespace
{
struct IntegerType
{
    const char* name;
    int64_t minimum;
    uint64_t maximum;
};

const IntegerType kIntegerTypes[] = {
    { "SInt8", -128, 127 },
    { "UInt8", 0, 255 },
    { "char", 0, 255 },
    { "SInt16", -32768, 32767 },
    { "UInt16", 0, 65535 },
    { "int", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max() },
    { "unsigned int", 0, std::numeric_limits<uint32_t>::max() },
    { "SInt64", std::numeric_limits<int64_t>::min(), static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) },
    { "UInt64", 0, std::numeric_limits<uint64_t>::max() },
};

const IntegerType* FindIntegerType(const char* type)
{
    for (const IntegerType& known : kIntegerTypes)
        if (strcmp(type, known.name) == 0)
            return &known;
    return nullptr;
}
} // namespace

TypeTreeNodeKind ClassifyTypeTreeNode(const TypeTreeIterator& node)
{
    const char* type = node.Type().c_str();
    const TypeTreeIterator first = node.Children();
    if (first.IsNull())
    {
        if (strcmp(type, "bool") == 0)
            return TypeTreeNodeKind::kBool;
        if (strcmp(type, "float") == 0 || strcmp(type, "double") == 0)
            return TypeTreeNodeKind::kNumber;
        if (FindIntegerType(type) != nullptr)
            return TypeTreeNodeKind::kInteger;
        // A structure without members, such as a class's empty base.
        return node.GetNode().m_ByteSize == 0 ? TypeTreeNodeKind::kStructure : TypeTreeNodeKind::kUnsupported;
    }
    if (strcmp(type, "string") == 0)
        return TypeTreeNodeKind::kString;
    if (strncmp(type, "PPtr<", 5) == 0)
        return TypeTreeNodeKind::kReference;
    if (first.GetNode().m_IsArray != 0)
    {
        // An array node holds its count ("size") and one element ("data").
        const TypeTreeIterator size = first.Children();
        if (size.IsNull() || size.Next().IsNull() || !first.Next().IsNull())
            return TypeTreeNodeKind::kUnsupported;
        const TypeTreeIterator element = size.Next();
        if (strcmp(type, "map") == 0 && strcmp(element.Type().c_str(), "pair") == 0)
            return TypeTreeNodeKind::kMap;
        // Blocks of bytes (images, blobs) are no values of a description.
        if (strcmp(type, "TypelessData") == 0)
            return TypeTreeNodeKind::kUnsupported;
        return TypeTreeNodeKind::kArray;
    }
    return TypeTreeNodeKind::kStructure;
}

void DescribeIntegerType(const TypeTreeIterator& node, IntegerRange& range)
{
    const IntegerType* type = FindIntegerType(node.Type().c_str());
    range.minimum = type != nullptr ? type->minimum : 0;
    range.maximum = type != nullptr ? type->maximum : 0;
}
