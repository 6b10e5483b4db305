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

template<class Derived>
class TextDOMTransferReadBase : public TransferBase
{
public:
    enum
    {
        kReservedLevels = 64
    };

    TextDOMTransferReadBase()
        : m_MetaFlags(kMemTempAlloc)
    {
    }

    static constexpr bool IsTextDOMTransfer() { return true; }

    void PushMetaFlag(int flags)
    {
        m_MetaFlags.push_back(MetaFlagAndVersion { -1, flags | m_MetaFlags.back().metaFlags });
    }
    void AddMetaFlag(int flags) { m_MetaFlags.back().metaFlags |= flags; }
    void PopMetaFlag() { m_MetaFlags.pop_back(); }
    int GetMetaFlags() const { return m_MetaFlags.back().metaFlags; }

protected:
    void InitArrays()
    {
        m_MetaFlags.clear();
        m_MetaFlags.reserve(kReservedLevels);
        m_MetaFlags.push_back(MetaFlagAndVersion { -1, 0 });
    }

    dynamic_array<MetaFlagAndVersion> m_MetaFlags;
};
