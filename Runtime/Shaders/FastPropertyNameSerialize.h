#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Serialization/SerializeTraits.h"

// A property name is stored as its text, a node "FastPropertyName" with one child "name"; ids
// are interned anew on reading, so they never depend on the order names were met in a file.
template<>
struct SerializeTraits<RavidoDev::FastPropertyName>
{
    typedef RavidoDev::FastPropertyName value_type;
    static const char* GetTypeString(const void*) { return "FastPropertyName"; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 4; }
    template<typename TransferFunction>
    static void Transfer(RavidoDev::FastPropertyName& data, TransferFunction& transfer)
    {
        VeltoStr text;
        if (!transfer.IsReading() && data.IsValid())
            text = data.GetName();
        transfer.Transfer(text, "name");
        if (transfer.IsReading())
            data.Init(text.c_str());
    }
};
