#pragma once

#include "Runtime/Core/Identifiers/VeltoGUID.h"
#include "Runtime/Serialization/SerializeTraits.h"

// A GUID is stored as its four words, "data[0]" to "data[3]", under the type name "GUID".
template<>
struct SerializeTraits<VeltoGUID>
{
    typedef VeltoGUID value_type;
    static const char* GetTypeString(const void*) { return "GUID"; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 16; }
    template<typename TransferFunction>
    static void Transfer(VeltoGUID& guid, TransferFunction& transfer)
    {
        transfer.Transfer(guid.data[0], "data[0]");
        transfer.Transfer(guid.data[1], "data[1]");
        transfer.Transfer(guid.data[2], "data[2]");
        transfer.Transfer(guid.data[3], "data[3]");
    }
};
