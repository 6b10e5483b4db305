#include "Runtime/Serialization/TypeTree.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/CommonString.h"

#include <cstdio>
#include <cstring>

bool TypeTreeString::operator==(const char* other) const
{
    if (text == nullptr || other == nullptr || (IsCommonString(text) && IsCommonString(other)))
        return text == other;
    return strcmp(text, other) == 0;
}

namespace
{
TypeTreeNode DefaultNode(uint8_t level)
{
    TypeTreeNode node;
    node.m_Version = 1;
    node.m_Level = level;
    node.m_IsArray = 0;
    node.m_TypeStrOffset = 0;
    node.m_NameStrOffset = 0;
    node.m_ByteSize = -1;
    node.m_Index = -1;
    node.m_MetaFlag = 0;
    return node;
}
} // namespace

// ---- iterator ----

const TypeTreeNode& TypeTreeIterator::GetNode() const
{
    return m_Tree->Nodes()[m_Index];
}

TypeTreeString TypeTreeIterator::Name() const
{
    return TypeTreeString { m_Tree->GetString(GetNode().m_NameStrOffset) };
}

TypeTreeString TypeTreeIterator::Type() const
{
    return TypeTreeString { m_Tree->GetString(GetNode().m_TypeStrOffset) };
}

uint32_t TypeTreeIterator::ByteOffset() const
{
    const dynamic_array<uint32_t>& offsets = m_Tree->ByteOffsets();
    return m_Index < offsets.size() ? offsets[m_Index] : kNoByteOffset;
}

TypeTreeIterator TypeTreeIterator::Children() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    const uint32_t next = m_Index + 1;
    if (next < nodes.size() && nodes[next].m_Level == nodes[m_Index].m_Level + 1)
        return TypeTreeIterator(m_Tree, next);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Next() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    const uint8_t level = nodes[m_Index].m_Level;
    for (uint32_t i = m_Index + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Level == level)
            return TypeTreeIterator(m_Tree, i);
        if (nodes[i].m_Level < level)
            break;
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Last() const
{
    TypeTreeIterator last = *this;
    for (TypeTreeIterator it = Next(); !it.IsNull(); it = it.Next())
        last = it;
    return last;
}

TypeTreeIterator TypeTreeIterator::Father() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    const uint8_t level = nodes[m_Index].m_Level;
    for (uint32_t i = m_Index; i-- > 0;)
    {
        if (nodes[i].m_Level + 1 == level)
            return TypeTreeIterator(m_Tree, i);
        if (nodes[i].m_Level < level)
            break;
    }
    return TypeTreeIterator();
}

bool TypeTreeIterator::IsBasicDataType() const
{
    return Children().IsNull() && GetNode().m_ByteSize > 0;
}

void TypeTreeIterator::DebugPrint(VeltoStr& text, int depth) const
{
    const TypeTreeNode& node = GetNode();
    char number[64];
    text.append(static_cast<size_t>(depth), '\t');
    text += Name().c_str();
    text += " Type:";
    text += Type().c_str();
    snprintf(number, sizeof(number), " ByteSize:%d MetaFlag:%u", node.m_ByteSize, node.m_MetaFlag);
    text += number;
    if (node.m_IsArray)
        text += " IsArray";
    snprintf(number, sizeof(number), " (node index: %u)\n", m_Index);
    text += number;
    for (TypeTreeIterator child = Children(); !child.IsNull(); child = child.Next())
        child.DebugPrint(text, depth + 1);
}

// ---- tree ----

TypeTree::TypeTree(MemLabelIdentifier label)
    : m_Nodes(label)
    , m_StringBuffer(label)
    , m_ByteOffsets(label)
{
    Reset();
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    m_Nodes.push_back(DefaultNode(0));
}

TypeTreeIterator TypeTree::AddChild(const TypeTreeIterator& parent)
{
    m_Nodes.push_back(DefaultNode(static_cast<uint8_t>(m_Nodes[parent.GetNodeIndex()].m_Level + 1)));
    return TypeTreeIterator(this, m_Nodes.size() - 1);
}

const char* TypeTree::GetString(int32_t offset) const
{
    const uint32_t bits = static_cast<uint32_t>(offset);
    if (bits & kCommonStringOffsetBit)
    {
        const uint32_t low = bits & ~kCommonStringOffsetBit;
        return low < CommonString::kBufferSize ? CommonString::BufferBegin + low : "";
    }
    if (bits < m_StringBuffer.size() && m_StringBuffer.back() == 0)
        return m_StringBuffer.data() + bits;
    return "";
}

bool TypeTree::HasValidStrings() const
{
    const bool terminated = m_StringBuffer.empty() || m_StringBuffer.back() == 0;
    if (!terminated)
        return false;
    for (const TypeTreeNode& node : m_Nodes)
    {
        const int32_t offsets[2] = { node.m_TypeStrOffset, node.m_NameStrOffset };
        for (int32_t offset : offsets)
        {
            const uint32_t bits = static_cast<uint32_t>(offset);
            if (bits & kCommonStringOffsetBit)
            {
                if ((bits & ~kCommonStringOffsetBit) >= CommonString::kBufferSize)
                    return false;
            }
            else if (bits >= m_StringBuffer.size())
            {
                return false;
            }
        }
    }
    return true;
}

int32_t TypeTree::StringOffsetFor(const char* text)
{
    const CommonStringTable* table = GetCommonStringTable();
    const char* common = IsCommonString(text) ? text : (table != nullptr ? table->FindCommonString(text) : nullptr);
    if (common != nullptr && text != nullptr)
        return static_cast<int32_t>(kCommonStringOffsetBit | static_cast<uint32_t>(common - CommonString::BufferBegin));
    if (text == nullptr)
        text = "";

    const size_t length = strlen(text);
    for (uint32_t at = 0; at < m_StringBuffer.size(); at += static_cast<uint32_t>(strlen(&m_StringBuffer[at])) + 1)
    {
        if (strcmp(&m_StringBuffer[at], text) == 0)
            return static_cast<int32_t>(at);
    }
    const uint32_t at = m_StringBuffer.size();
    m_StringBuffer.insert(m_StringBuffer.end(), text, text + length + 1);
    return static_cast<int32_t>(at);
}

void TypeTree::AssignNameString(const TypeTreeIterator& it, const char* text)
{
    const int32_t offset = StringOffsetFor(text);
    m_Nodes[it.GetNodeIndex()].m_NameStrOffset = offset;
}

void TypeTree::AssignTypeString(const TypeTreeIterator& it, const char* text)
{
    const int32_t offset = StringOffsetFor(text);
    m_Nodes[it.GetNodeIndex()].m_TypeStrOffset = offset;
}

void TypeTree::AssignByteOffset(const TypeTreeIterator& it, uint32_t offset)
{
    const uint32_t index = it.GetNodeIndex();
    if (m_ByteOffsets.size() <= index)
        m_ByteOffsets.resize_initialized(index + 1, kNoByteOffset, true);
    m_ByteOffsets[index] = offset;
}

void TypeTree::AppendChildren(const TypeTreeIterator& source)
{
    AppendChildrenRange(source, 0, 0xFFFFFFFFu, false);
}

void TypeTree::AppendChildrenRange(const TypeTreeIterator& source, uint32_t first, uint32_t end, bool copyRoot)
{
    const TypeTree& from = *source.GetTree();
    TypeTreeIterator root = Root();
    if (copyRoot)
    {
        TypeTreeNode& node = m_Nodes[0];
        const TypeTreeNode& sourceNode = source.GetNode();
        AssignTypeString(root, source.Type().c_str());
        AssignNameString(root, source.Name().c_str());
        node.m_ByteSize = sourceNode.m_ByteSize;
        node.m_Index = sourceNode.m_Index;
        node.m_IsArray = sourceNode.m_IsArray;
        node.m_Version = sourceNode.m_Version;
        node.m_MetaFlag = sourceNode.m_MetaFlag;
    }

    uint32_t position = 0;
    for (TypeTreeIterator child = source.Children(); !child.IsNull(); child = child.Next(), ++position)
    {
        if (position < first || position >= end)
            continue;
        const uint8_t sourceLevel = child.GetNode().m_Level;
        // A child's subtree runs to the first following node that is not deeper than the child.
        uint32_t stop = child.GetNodeIndex() + 1;
        while (stop < from.Nodes().size() && from.Nodes()[stop].m_Level > sourceLevel)
            ++stop;
        for (uint32_t i = child.GetNodeIndex(); i < stop; ++i)
        {
            TypeTreeNode node = from.Nodes()[i];
            node.m_Level = static_cast<uint8_t>(node.m_Level - sourceLevel + 1);
            m_Nodes.push_back(node);
            TypeTreeIterator added(this, m_Nodes.size() - 1);
            AssignTypeString(added, from.GetString(from.Nodes()[i].m_TypeStrOffset));
            AssignNameString(added, from.GetString(from.Nodes()[i].m_NameStrOffset));
        }
    }
    m_Nodes[0].m_ByteSize = -1;
    Renumber();
}

void TypeTree::Renumber()
{
    for (uint32_t i = 0; i < m_Nodes.size(); ++i)
        m_Nodes[i].m_Index = static_cast<int32_t>(i);
    // Sizes bottom-up: a parent is the sum of its children, -1 when any varies or it is an array.
    for (uint32_t i = m_Nodes.size(); i-- > 0;)
    {
        TypeTreeIterator it(this, i);
        TypeTreeIterator child = it.Children();
        if (child.IsNull())
            continue;
        int32_t size = m_Nodes[i].m_IsArray ? -1 : 0;
        for (; !child.IsNull() && size != -1; child = child.Next())
        {
            const int32_t childSize = child.GetNode().m_ByteSize;
            size = childSize == -1 ? -1 : size + childSize;
        }
        m_Nodes[i].m_ByteSize = size;
    }
}

void TypeTree::DumpToConsole() const
{
    VeltoStr text;
    if (!m_Nodes.empty())
        Root().DebugPrint(text, 0);
    printf_console("%s\n", text.c_str());
}

// ---- queries ----

namespace
{
bool CompatibleNodes(const TypeTreeIterator& a, const TypeTreeIterator& b, bool compareIndices)
{
    const TypeTreeNode& na = a.GetNode();
    const TypeTreeNode& nb = b.GetNode();
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version || a.Name() != b.Name() || a.Type() != b.Type()
        || (na.m_MetaFlag & kAlignBytesFlag) != (nb.m_MetaFlag & kAlignBytesFlag))
        return false;
    if (compareIndices && na.m_Index != nb.m_Index)
        return false;
    TypeTreeIterator ca = a.Children();
    TypeTreeIterator cb = b.Children();
    for (; !ca.IsNull() && !cb.IsNull(); ca = ca.Next(), cb = cb.Next())
    {
        if (!CompatibleNodes(ca, cb, compareIndices))
            return false;
    }
    return ca.IsNull() && cb.IsNull();
}
} // namespace

bool IsStreamedBinaryCompatible(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    if (a.IsNull() || b.IsNull())
        return false;
    return CompatibleNodes(a, b, false);
}

bool IsStreamedBinaryCompatibleAndIndices(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    if (a.IsNull() || b.IsNull())
        return false;
    return CompatibleNodes(a, b, true);
}

int FindTypeTreeSeperator(const char* path)
{
    const char* dot = strchr(path, '.');
    return dot != nullptr ? static_cast<int>(dot - path) : static_cast<int>(strlen(path));
}

TypeTreeIterator FindAttributeInTypeTreeNoArrays(const TypeTreeIterator& it, const char* path)
{
    const int length = FindTypeTreeSeperator(path);
    for (TypeTreeIterator child = it.Children(); !child.IsNull(); child = child.Next())
    {
        const char* name = child.Name().c_str();
        if (strncmp(name, path, static_cast<size_t>(length)) == 0 && name[length] == 0)
        {
            if (path[length] == 0)
                return child;
            return FindAttributeInTypeTreeNoArrays(child, path + length + 1);
        }
    }
    return TypeTreeIterator();
}

int GetTypeChildrenCount(const TypeTreeIterator& it)
{
    int count = 0;
    for (TypeTreeIterator child = it.Children(); !child.IsNull(); child = child.Next())
        ++count;
    return count;
}

TypeTreeIterator GetContainerElementType(const TypeTreeIterator& it)
{
    TypeTreeIterator array = it.Children();
    if (array.IsNull() || array.Children().IsNull())
        return TypeTreeIterator();
    return array.Children().Next();
}

int GetContainerArraySize(const TypeTreeIterator&, const void* data)
{
    int32_t count;
    memcpy(&count, data, sizeof(count));
    return count;
}

VeltoStr ExtractPPtrClassName(const TypeTreeIterator& it)
{
    const char* type = it.Type().c_str();
    const size_t length = strlen(type);
    if (length > 6 && strncmp(type, "PPtr<", 5) == 0 && type[5] != '$')
        return VeltoStr(type + 5, length - 6);
    return VeltoStr();
}

VeltoStr ExtractMonoPPtrClassName(const TypeTreeIterator& it)
{
    const char* type = it.Type().c_str();
    const size_t length = strlen(type);
    if (length > 7 && strncmp(type, "PPtr<$", 6) == 0)
        return VeltoStr(type + 6, length - 7);
    return VeltoStr();
}
