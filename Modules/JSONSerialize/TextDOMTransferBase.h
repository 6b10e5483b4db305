#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/TransferBase.h"

// What the engine's text-DOM transfers share: the effective meta flags of every open field
// (a field's own flags OR those of every enclosing one), innermost last.
template<class Derived>
class TextDOMTransferWriteBase : public TransferBase
{
public:
    enum
    {
        kReservedLevels = 64
    };

    TextDOMTransferWriteBase()
        : m_MetaFlags(kMemTempAlloc)
    {
        m_MetaFlags.reserve(kReservedLevels);
        m_MetaFlags.push_back(0);
    }

    static constexpr bool IsTextDOMTransfer() { return true; }

    void PushMetaFlag(int flags) { m_MetaFlags.push_back(flags | m_MetaFlags.back()); }
    void AddMetaFlag(int flags) { m_MetaFlags.back() |= flags; }
    void PopMetaFlag() { m_MetaFlags.pop_back(); }
    int GetMetaFlags() const { return m_MetaFlags.back(); }

protected:
    dynamic_array<int> m_MetaFlags;
};

// One open field of a text-DOM reader: its data version (-1 until asked) and effective flags.
struct MetaFlagAndVersion
{
    int dataVersion;
    int metaFlags;
};

// The innermost open field's entry is a member rather than the top of a stack: a reader that
// saves it with the rest of what a field replaces opens a field with one push.
template<class Derived>
class TextDOMTransferReadBase : public TransferBase
{
public:
    enum
    {
        kReservedLevels = 64
    };

    TextDOMTransferReadBase()
        : m_MetaFlags { -1, 0 }
        , m_OuterMetaFlags(kMemTempAlloc)
    {
    }

    static constexpr bool IsTextDOMTransfer() { return true; }

    void PushMetaFlag(int flags)
    {
        m_OuterMetaFlags.push_back(m_MetaFlags);
        m_MetaFlags = MetaFlagAndVersion { -1, flags | m_MetaFlags.metaFlags };
    }
    void AddMetaFlag(int flags) { m_MetaFlags.metaFlags |= flags; }
    void PopMetaFlag()
    {
        m_MetaFlags = m_OuterMetaFlags.back();
        m_OuterMetaFlags.pop_back();
    }
    int GetMetaFlags() const { return m_MetaFlags.metaFlags; }

protected:
    void InitArrays()
    {
        m_MetaFlags = MetaFlagAndVersion { -1, 0 };
        m_OuterMetaFlags.clear();
        m_OuterMetaFlags.reserve(kReservedLevels);
    }

    // The innermost open field's; the entries of the fields around it, innermost last.
    MetaFlagAndVersion m_MetaFlags;
    dynamic_array<MetaFlagAndVersion> m_OuterMetaFlags;
};
