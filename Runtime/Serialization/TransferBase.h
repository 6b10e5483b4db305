#pragma once

#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferFlags.h"

// What every transfer class offers a transfer function besides the field operations.
class TransferBase
{
public:
    TransferBase()
        : m_Flags(kNoTransferInstructionFlags)
        , m_UserData(nullptr)
    {
    }

    TransferInstructionFlags GetFlags() const { return m_Flags; }
    void SetFlags(TransferInstructionFlags flags) { m_Flags = flags; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    bool NeedsInstanceIDRemapping() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    bool ConvertEndianess() const { return (m_Flags & kSwapEndianess) != 0; }
    bool IsSerializingForGameRelease() const { return true; }

    // Streamed and remapping passes have no stored versions: they take the current-layout path.
    void SetVersion(int) { }
    bool IsOldVersion(int) const { return false; }
    bool IsVersionSmallerOrEqual(int) const { return false; }
    bool IsCurrentVersion() const { return true; }

    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGeneration() { return false; }
    static constexpr bool IsSafeBinaryRead() { return false; }
    static constexpr bool IsBlobWrite() { return false; }
    // Text-DOM transfers (JSON) build or search a document by field name.
    static constexpr bool IsTextDOMTransfer() { return false; }

protected:
    TransferInstructionFlags m_Flags;
    void* m_UserData;
};
