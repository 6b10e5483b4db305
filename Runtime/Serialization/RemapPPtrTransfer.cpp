#include "Runtime/Serialization/RemapPPtrTransfer.h"

RemapPPtrTransfer::RemapPPtrTransfer(TransferInstructionFlags flags, bool writeBack)
    : m_Functor(nullptr)
    , m_MetaFlags(kMemTempAlloc)
    , m_CurrentMetaFlags(kNoTransferFlags)
    , m_WriteBack(writeBack)
{
    m_Flags = flags;
    m_MetaFlags.reserve(4);
    m_MetaFlags.push_back(kNoTransferFlags);
}

void RemapPPtrTransfer::PushMetaFlag(TransferMetaFlags flags)
{
    m_MetaFlags.push_back(flags | m_MetaFlags.back());
    m_CurrentMetaFlags = m_MetaFlags.back();
}

void RemapPPtrTransfer::PopMetaFlag()
{
    // The bottom entry stays: an unbalanced pop never leaves the stack empty.
    if (m_MetaFlags.size() > 1)
        m_MetaFlags.pop_back();
    m_CurrentMetaFlags = m_MetaFlags.back();
}

void RemapPPtrTransfer::AddMetaFlag(TransferMetaFlags flags)
{
    m_MetaFlags.back() |= flags;
    m_CurrentMetaFlags = m_MetaFlags.back();
}

int RemapPPtrTransfer::GetNewInstanceIDforOldInstanceID(int instanceID)
{
    return m_Functor != nullptr ? m_Functor->GenerateInstanceID(instanceID, m_CurrentMetaFlags) : instanceID;
}

void RemapPPtrTransfer::TransferPPtr(int& instanceID)
{
    const int remapped = GetNewInstanceIDforOldInstanceID(instanceID);
    if (m_WriteBack)
        instanceID = remapped;
}
