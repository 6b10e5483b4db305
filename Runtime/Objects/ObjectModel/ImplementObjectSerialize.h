#pragma once

#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"

// Type-tree generation and the safe reader work below a root field "Base" whose type is the
// object's class name; the streamed and remapping passes run the transfer function directly.
template<class ObjectType>
void TransferObjectAsTypeTreeRoot(ObjectType& object, ProxyTransfer& transfer)
{
    transfer.BeginTransfer(CommonString::gLiteral_Base, object.GetClassName(), nullptr, kNoTransferFlags);
    object.Transfer(transfer);
    transfer.EndTransfer();
}

template<class ObjectType>
void TransferObjectAsTypeTreeRoot(ObjectType& object, SafeBinaryRead& transfer)
{
    if (transfer.BeginTransfer(CommonString::gLiteral_Base, object.GetClassName(), nullptr, false)
        == SafeBinaryRead::kNotFound)
        return;
    object.Transfer(transfer);
    transfer.EndTransfer();
}

// Defines, in the class's source file, the redirects DECLARE_OBJECT_SERIALIZE declared.
#define IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                                                          \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)                                      \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)                                       \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void ClassName::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)                                               \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void ClassName::VirtualRedirectTransfer(ProxyTransfer& transfer)                                                   \
    {                                                                                                                  \
        TransferObjectAsTypeTreeRoot(*this, transfer);                                                                 \
    }                                                                                                                  \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)                                        \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void ClassName::VirtualRedirectTransfer(SafeBinaryRead& transfer)                                                  \
    {                                                                                                                  \
        TransferObjectAsTypeTreeRoot(*this, transfer);                                                                 \
    }                                                                                                                  \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite<true>& transfer)                                       \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }
