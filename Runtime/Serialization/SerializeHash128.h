#pragma once

#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Serialization/SerializeTraits.h"

// A Hash128 is stored as its sixteen bytes, "bytes[0]" to "bytes[15]", each a UInt8.
template<>
struct SerializeTraits<Hash128>
{
    typedef Hash128 value_type;
    static const char* GetTypeString(const void*) { return "Hash128"; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 16; }
    template<typename TransferFunction>
    static void Transfer(Hash128& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = { "bytes[0]", "bytes[1]", "bytes[2]", "bytes[3]", "bytes[4]", "bytes[5]",
            "bytes[6]", "bytes[7]", "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]",
            "bytes[14]", "bytes[15]" };
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(data.hashData.bytes[i], kNames[i]);
    }
};
