// The two stored forms of type trees: the flat blob and the older recursive form.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/BoundedReader.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/SwapEndianBytes.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cstring>

namespace
{
const int kMaxRecursiveDepth = 50;
const int kMaxRecursiveChildren = 5000;

ByteOrder StoredOrder(bool swap)
{
    return swap ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian;
}

// Runs read over a reader of [cursor, end) and leaves the cursor where the reader stopped.
template<typename Read>
bool ReadFromCursor(const uint8_t*& cursor, const uint8_t* end, bool swap, Read read)
{
    BoundedReader reader = BoundedReader::Between(cursor, cursor < end ? end : cursor, StoredOrder(swap));
    const bool ok = read(reader);
    cursor = reader.Cursor();
    return ok;
}

void SwapNode(TypeTreeNode& node)
{
    SwapEndianBytes(node.m_Version);
    SwapEndianBytes(node.m_TypeStrOffset);
    SwapEndianBytes(node.m_NameStrOffset);
    SwapEndianBytes(node.m_ByteSize);
    SwapEndianBytes(node.m_Index);
    SwapEndianBytes(node.m_MetaFlag);
}

// Levels must describe a pre-order tree: one root at 0, each node at most one level deeper
// than the one before it. Anything else would let navigation walk off into nonsense.
bool HasValidLevels(const dynamic_array<TypeTreeNode>& nodes)
{
    for (uint32_t i = 0; i < nodes.size(); ++i)
    {
        if (i == 0 ? nodes[i].m_Level != 0 : (nodes[i].m_Level == 0 || nodes[i].m_Level > nodes[i - 1].m_Level + 1))
            return false;
    }
    return true;
}

void ReportInvalidHeader()
{
    ErrorString("Fatal error while reading file. Header is invalid!");
}

bool ReadRecursiveNode(TypeTree& tree, const TypeTreeIterator& node, BoundedReader& reader, int version, int depth)
{
    if (depth > kMaxRecursiveDepth)
    {
        ReportInvalidHeader();
        return false;
    }
    const char* type;
    const char* name;
    size_t length;
    if (!reader.ReadCString(type, length) || !reader.ReadCString(name, length))
        return false;
    // Older files name the 32-bit integers differently.
    if (strcmp(type, "SInt32") == 0)
        type = CommonString::gLiteral_int;
    else if (strcmp(type, "UInt32") == 0)
        type = CommonString::gLiteral_unsigned_int;
    tree.AssignTypeString(node, type);
    tree.AssignNameString(node, name);

    int32_t byteSize, index = -1, isArray, nodeVersion, children;
    uint32_t metaFlags = 0;
    if (!reader.Read(byteSize))
        return false;
    if (version == 2 && !reader.Skip(4))
        return false;
    if (version != 3 && !reader.Read(index))
        return false;
    if (!reader.Read(isArray) || !reader.Read(nodeVersion))
        return false;
    if (version != 3 && !reader.Read(metaFlags))
        return false;
    if (!reader.Read(children))
        return false;

    TypeTreeNode& stored = tree.GetNode(node);
    stored.m_ByteSize = byteSize;
    stored.m_Index = index;
    stored.m_IsArray = static_cast<uint8_t>(isArray);
    stored.m_Version = static_cast<int16_t>(nodeVersion);
    stored.m_MetaFlag = metaFlags;

    if (children < 0 || children > kMaxRecursiveChildren)
    {
        ReportInvalidHeader();
        return false;
    }
    for (int32_t i = 0; i < children; ++i)
    {
        TypeTreeIterator child = tree.AddChild(node);
        if (!ReadRecursiveNode(tree, child, reader, version, depth + 1))
            return false;
    }
    return true;
}
} // namespace

bool TypeTree::BlobRead(const uint8_t*& cursor, const uint8_t* end, int version, bool swap)
{
    return ReadFromCursor(cursor, end, swap, [&](BoundedReader& reader) { return BlobRead(reader, version); });
}

bool TypeTree::BlobRead(BoundedReader& reader, int /*version*/)
{
    uint32_t nodeCount, stringSize;
    if (!reader.Read(nodeCount) || !reader.Read(stringSize))
        return false;
    // 64-bit arithmetic: N x 24 + S cannot overflow, and must fit in what follows.
    const uint64_t needed = static_cast<uint64_t>(nodeCount) * sizeof(TypeTreeNode) + stringSize;
    if (!reader.HasRoomFor(needed, 1))
        return false;

    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    m_Nodes.resize_uninitialized(nodeCount);
    m_StringBuffer.resize_uninitialized(stringSize);
    if (m_Nodes.size() != nodeCount || m_StringBuffer.size() != stringSize)
        return false;
    reader.ReadBytes(m_Nodes.data(), nodeCount * sizeof(TypeTreeNode));
    reader.ReadBytes(m_StringBuffer.data(), stringSize);
    if (reader.Order() != kHostByteOrder)
    {
        for (TypeTreeNode& node : m_Nodes)
            SwapNode(node);
    }
    return HasValidLevels(m_Nodes) && HasValidStrings();
}

void TypeTree::BlobWrite(dynamic_array<uint8_t>& bytes, bool swap) const
{
    uint32_t counts[2] = { m_Nodes.size(), m_StringBuffer.size() };
    if (swap)
    {
        SwapEndianBytes(counts[0]);
        SwapEndianBytes(counts[1]);
    }
    const uint8_t* countBytes = reinterpret_cast<const uint8_t*>(counts);
    bytes.insert(bytes.end(), countBytes, countBytes + sizeof(counts));
    for (TypeTreeNode node : m_Nodes)
    {
        if (swap)
            SwapNode(node);
        const uint8_t* nodeBytes = reinterpret_cast<const uint8_t*>(&node);
        bytes.insert(bytes.end(), nodeBytes, nodeBytes + sizeof(node));
    }
    const uint8_t* strings = reinterpret_cast<const uint8_t*>(m_StringBuffer.data());
    bytes.insert(bytes.end(), strings, strings + m_StringBuffer.size());
}

bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int fileVersion, bool swap)
{
    return ReadFromCursor(
        cursor, end, swap, [&](BoundedReader& reader) { return ReadTypeTree(tree, reader, fileVersion); });
}

bool ReadTypeTree(TypeTree& tree, BoundedReader& reader, int fileVersion)
{
    if (StoresTypeTreeAsBlob(fileVersion))
        return tree.BlobRead(reader, fileVersion);
    tree.Reset();
    return ReadRecursiveNode(tree, tree.Root(), reader, fileVersion, 1);
}

void WriteTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& bytes, bool swap)
{
    tree.BlobWrite(bytes, swap);
}

bool ReadVersionedTypeTreeFromVector(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, bool swap)
{
    if (cursor >= end)
    {
        tree.Reset();
        return false;
    }
    return ReadFromCursor(cursor, end, swap,
        [&](BoundedReader& reader)
        {
            int32_t version;
            if (!reader.Read(version))
                return false;
            tree.Reset();
            return ReadRecursiveNode(tree, tree.Root(), reader, version, 1);
        });
}
