#include "Runtime/Serialization/ProxyTransfer.h"

ProxyTransfer::ProxyTransfer(TypeTree& tree, TransferInstructionFlags flags, void* object, int objectSize)
    : m_Tree(tree)
    , m_Current()
    , m_ObjectPtr(static_cast<char*>(object))
    , m_ObjectSize(objectSize)
    , m_ScriptingObjectPtr(nullptr)
    , m_ScriptingObjectSize(0)
    , m_Index(0)
{
    m_Flags = flags;
}

void ProxyTransfer::SetScriptingObject(void* instance, int size)
{
    m_ScriptingObjectPtr = static_cast<char*>(instance);
    m_ScriptingObjectSize = size;
}

void ProxyTransfer::BeginTransfer(const char* name, const char* typeName, char* data, TransferMetaFlags flags)
{
    TypeTreeIterator node;
    if (m_Current.IsNull())
    {
        node = m_Tree.Root();
    }
    else
    {
        const TransferMetaFlags inherited = m_Current.GetNode().m_MetaFlag & ~kAnyChildUsesAlignBytesFlag;
        node = m_Tree.AddChild(m_Current);
        flags |= inherited;
    }

    TypeTreeNode& stored = m_Tree.GetNode(node);
    stored.m_MetaFlag = flags;
    m_Tree.AssignTypeString(node, typeName);
    m_Tree.AssignNameString(node, name);
    TypeTreeNode& again = m_Tree.GetNode(node); // the string buffer may have grown, never the nodes
    again.m_ByteSize = 0;

    if ((flags & kHideInEditorWithoutIndex) && (m_Flags & kNoIndicesForHideInEditor))
        again.m_Index = -1;
    else
        again.m_Index = m_Index++;

    if (m_ObjectPtr != nullptr && data != nullptr)
    {
        const std::ptrdiff_t inObject = data - m_ObjectPtr;
        const std::ptrdiff_t inScript = m_ScriptingObjectPtr != nullptr ? data - m_ScriptingObjectPtr : -1;
        if (inObject >= 0 && inObject < m_ObjectSize)
            m_Tree.AssignByteOffset(node, static_cast<uint32_t>(inObject));
        else if (inScript >= 0 && inScript < m_ScriptingObjectSize)
            m_Tree.AssignByteOffset(node, static_cast<uint32_t>(inScript) | kCommonStringOffsetBit);
    }
    m_Current = node;
}

void ProxyTransfer::EndTransfer()
{
    TypeTreeIterator parent = m_Current.Father();
    if (!parent.IsNull())
    {
        const TypeTreeNode& child = m_Current.GetNode();
        TypeTreeNode& father = m_Tree.GetNode(parent);
        father.m_ByteSize
            = (father.m_ByteSize == -1 || child.m_ByteSize == -1) ? -1 : father.m_ByteSize + child.m_ByteSize;
        if (child.m_MetaFlag & kAnyChildUsesAlignBytesFlag)
            father.m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
    }
    m_Current = parent;
}

void ProxyTransfer::BeginArrayTransfer(const char* name, const char* typeName, int& size, TransferMetaFlags flags)
{
    BeginTransfer(name, typeName, nullptr, flags);
    m_Tree.GetNode(m_Current).m_IsArray = 1;
    BeginTransfer(CommonString::gLiteral_size, CommonString::gLiteral_int, reinterpret_cast<char*>(&size), 0);
    SetCurrentByteSize(4);
    EndTransfer();
}

void ProxyTransfer::EndArrayTransfer()
{
    m_Tree.GetNode(m_Current).m_ByteSize = -1;
    EndTransfer();
}

void ProxyTransfer::SetCurrentByteSize(int size)
{
    m_Tree.GetNode(m_Current).m_ByteSize = size;
}

void ProxyTransfer::Align()
{
    TypeTreeIterator child = m_Current.Children();
    if (child.IsNull())
        return;
    m_Tree.GetNode(child.Last()).m_MetaFlag |= kAlignBytesFlag;
    m_Tree.GetNode(m_Current).m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void ProxyTransfer::SetVersion(int version)
{
    m_Tree.GetNode(m_Current).m_Version = static_cast<int16_t>(version);
}

void ProxyTransfer::TransferTypeless(unsigned* byteSize, const char* name, TransferMetaFlags flags)
{
    int size = 0;
    BeginArrayTransfer(name, CommonString::gLiteral_TypelessData, size, flags);
    unsigned char element = 0;
    Transfer(element, CommonString::gLiteral_data);
    EndArrayTransfer();
    Align();
}

void ProxyTransfer::TransferResourceImage(
    ActiveResourceImage kind, const char* name, StreamingInfo& info, void* data, unsigned size)
{
    BeginTransfer(name, "StreamingInfo", reinterpret_cast<char*>(&info), kNoTransferFlags);
    Transfer(info.offset, "offset");
    Transfer(info.size, "size");
    Transfer(info.path, "path");
    EndTransfer();
}
