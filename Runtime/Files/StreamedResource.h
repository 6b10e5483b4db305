#pragma once

#include <cstdint>
#include <string>

// A range of bytes in a separate resource file, read on demand by the asset that owns it.
// Serialized as m_Source (string), m_Offset (UInt64), m_Size (UInt64); it references no objects.
struct StreamedResource
{
    std::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    static const char* GetTypeString() { return "StreamedResource"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }
};

inline bool operator==(const StreamedResource& a, const StreamedResource& b)
{
    return a.m_Source == b.m_Source && a.m_Offset == b.m_Offset && a.m_Size == b.m_Size;
}

inline bool operator!=(const StreamedResource& a, const StreamedResource& b)
{
    return !(a == b);
}
