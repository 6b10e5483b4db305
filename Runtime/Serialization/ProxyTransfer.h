#pragma once

#include "Runtime/Serialization/CachedReader.h"
#include "Runtime/Serialization/StreamingInfo.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TypeTree.h"

// Builds a type tree by running a transfer function without reading or writing any data.
class ProxyTransfer : public TransferBase
{
public:
    ProxyTransfer(TypeTree& tree, TransferInstructionFlags flags, void* object, int objectSize);

    void SetScriptingObject(void* instance, int size);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsTypeTreeGeneration() { return true; }

    void BeginTransfer(const char* name, const char* typeName, char* data, TransferMetaFlags flags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, int& size, TransferMetaFlags flags);
    void EndArrayTransfer();

    template<typename T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(&data), reinterpret_cast<char*>(&data), flags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    template<typename T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags flags = 0)
    {
        BeginTransfer(name, typeName, reinterpret_cast<char*>(&data), flags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    template<typename T>
    void TransferBasicData(T&)
    {
        SetCurrentByteSize(static_cast<int>(sizeof(T)));
    }

    template<typename Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::value_type Element;
        int size = static_cast<int>(data.size());
        BeginArrayTransfer(CommonString::gLiteral_Array, CommonString::gLiteral_Array, size, flags);
        Element element {};
        Transfer(element, CommonString::gLiteral_data);
        EndArrayTransfer();
    }

    template<typename Container, typename Element>
    void TransferSTLStyleArrayWithElement(Element& element, TransferMetaFlags flags = kNoTransferFlags)
    {
        int size = 0;
        BeginArrayTransfer(CommonString::gLiteral_Array, CommonString::gLiteral_Array, size, flags);
        Transfer(element, CommonString::gLiteral_data);
        EndArrayTransfer();
    }

    template<typename Map>
    void TransferSTLStyleMap(Map& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        std::pair<typename Map::key_type, typename Map::mapped_type> pair {};
        int size = static_cast<int>(data.size());
        BeginArrayTransfer(CommonString::gLiteral_Array, CommonString::gLiteral_Array, size, flags);
        Transfer(pair, CommonString::gLiteral_data);
        EndArrayTransfer();
    }

    void TransferTypeless(unsigned* byteSize, const char* name, TransferMetaFlags flags = kNoTransferFlags);
    void TransferTypelessData(unsigned byteSize, void* data, int metaFlags = 0) { }
    void TransferResourceImage(
        ActiveResourceImage kind, const char* name, StreamingInfo& info, void* data, unsigned size);

    void Align();
    void SetVersion(int version);

    TypeTree& GetTypeTree() { return m_Tree; }

private:
    void SetCurrentByteSize(int size);

    TypeTree& m_Tree;
    TypeTreeIterator m_Current;
    char* m_ObjectPtr;
    int m_ObjectSize;
    char* m_ScriptingObjectPtr;
    int m_ScriptingObjectSize;
    int m_Index;
};

// Runs value's transfer function through a ProxyTransfer: the root is "Base" of typeName.
template<typename T>
void GenerateTypeTreeForValue(T& value, const char* typeName, TypeTree* tree, TransferInstructionFlags flags)
{
    tree->Reset();
    ProxyTransfer proxy(*tree, flags, &value, static_cast<int>(sizeof(T)));
    proxy.BeginTransfer(CommonString::gLiteral_Base, typeName, nullptr, kNoTransferFlags);
    value.Transfer(proxy);
    proxy.EndTransfer();
}
