#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <cstdint>

class BoundedReader;

// One field of a serialized layout; also its stored form (24 bytes).
struct TypeTreeNode
{
    int16_t m_Version;
    uint8_t m_Level; // depth: 0 for the root
    uint8_t m_IsArray;
    int32_t m_TypeStrOffset;
    int32_t m_NameStrOffset;
    int32_t m_ByteSize; // -1 when it varies
    int32_t m_Index; // running index in transfer order, or -1
    uint32_t m_MetaFlag;
};
static_assert(sizeof(TypeTreeNode) == 24, "type-tree nodes are stored as they are");

enum : uint32_t
{
    kCommonStringOffsetBit = 0x80000000u,
    kNoByteOffset = 0xFFFFFFFFu
};

// A node's name or type. Common texts compare by pointer; others by text.
struct TypeTreeString
{
    const char* text;

    const char* c_str() const { return text; }
    bool operator==(const char* other) const;
    bool operator!=(const char* other) const { return !(*this == other); }
    bool operator==(const TypeTreeString& other) const { return *this == other.text; }
    bool operator!=(const TypeTreeString& other) const { return !(*this == other.text); }
};

class TypeTree;

// A position in a type tree; a null tree is the end iterator.
class TypeTreeIterator
{
public:
    TypeTreeIterator()
        : m_Tree(nullptr)
        , m_Index(0)
    {
    }
    TypeTreeIterator(const TypeTree* tree, uint32_t index)
        : m_Tree(tree)
        , m_Index(index)
    {
    }

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTreeNode& GetNode() const;
    TypeTreeString Name() const;
    TypeTreeString Type() const;
    uint32_t ByteOffset() const;
    TypeTreeIterator Children() const;
    TypeTreeIterator Next() const;
    TypeTreeIterator Last() const;
    TypeTreeIterator Father() const;
    bool IsBasicDataType() const;
    uint32_t GetNodeIndex() const { return m_Index; }
    const TypeTree* GetTree() const { return m_Tree; }

    void DebugPrint(VeltoStr& text, int depth) const;

    bool operator==(const TypeTreeIterator& other) const
    {
        return m_Tree == other.m_Tree && (m_Tree == nullptr || m_Index == other.m_Index);
    }
    bool operator!=(const TypeTreeIterator& other) const { return !(*this == other); }

private:
    const TypeTree* m_Tree;
    uint32_t m_Index;
};

class TypeTree
{
public:
    explicit TypeTree(MemLabelIdentifier label = kMemTypeTree);
    TypeTree(const TypeTree& other) = default;
    TypeTree& operator=(const TypeTree& other) = default;

    // Back to a new tree: one default root.
    void Reset();

    TypeTreeIterator Root() const { return m_Nodes.empty() ? TypeTreeIterator() : TypeTreeIterator(this, 0); }
    TypeTreeIterator AddChild(const TypeTreeIterator& parent);
    TypeTreeNode& GetNode(const TypeTreeIterator& it) { return m_Nodes[it.GetNodeIndex()]; }

    void AssignNameString(const TypeTreeIterator& it, const char* text);
    void AssignTypeString(const TypeTreeIterator& it, const char* text);
    void AssignByteOffset(const TypeTreeIterator& it, uint32_t offset);

    void AppendChildren(const TypeTreeIterator& source);
    void AppendChildrenRange(const TypeTreeIterator& source, uint32_t first, uint32_t end, bool copyRoot);

    // The stored blob form: node count, string size, nodes, strings. False on truncated or
    // malformed input (string offsets outside both tables, an unterminated buffer).
    bool BlobRead(const uint8_t*& cursor, const uint8_t* end, int version, bool swap);
    // The same from a reader, in its byte order; the reader is left after the blob.
    bool BlobRead(BoundedReader& reader, int version);
    void BlobWrite(dynamic_array<uint8_t>& bytes, bool swap) const;

    // Whether every string offset names a text of the common buffer or of this tree's buffer.
    bool HasValidStrings() const;
    const char* GetString(int32_t offset) const;

    void DumpToConsole() const;

    dynamic_array<TypeTreeNode>& Nodes() { return m_Nodes; }
    const dynamic_array<TypeTreeNode>& Nodes() const { return m_Nodes; }
    const dynamic_array<char>& StringBuffer() const { return m_StringBuffer; }
    dynamic_array<char>& StringBuffer() { return m_StringBuffer; }
    const dynamic_array<uint32_t>& ByteOffsets() const { return m_ByteOffsets; }

    // Indices in order and byte sizes from the leaves up, after nodes were added one by one.
    void Renumber();

private:
    int32_t StringOffsetFor(const char* text);

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<uint32_t> m_ByteOffsets;
};

// Either stored form, as the file version decides; swap for big-endian files. The cursor is left
// after the tree (on failure, somewhere inside it).
bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int fileVersion, bool swap);
// The same from a reader, in its byte order.
bool ReadTypeTree(TypeTree& tree, BoundedReader& reader, int fileVersion);
void WriteTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& bytes, bool swap);
bool ReadVersionedTypeTreeFromVector(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, bool swap);

bool IsStreamedBinaryCompatible(const TypeTreeIterator& a, const TypeTreeIterator& b);
bool IsStreamedBinaryCompatibleAndIndices(const TypeTreeIterator& a, const TypeTreeIterator& b);
TypeTreeIterator FindAttributeInTypeTreeNoArrays(const TypeTreeIterator& it, const char* path);
int FindTypeTreeSeperator(const char* path);
int GetTypeChildrenCount(const TypeTreeIterator& it);
TypeTreeIterator GetContainerElementType(const TypeTreeIterator& it);
int GetContainerArraySize(const TypeTreeIterator& it, const void* data);
VeltoStr ExtractPPtrClassName(const TypeTreeIterator& it);
VeltoStr ExtractMonoPPtrClassName(const TypeTreeIterator& it);
