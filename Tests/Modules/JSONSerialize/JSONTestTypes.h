#pragma once

#include "Modules/JSONSerialize/JSONRead.h"
#include "Modules/JSONSerialize/JSONWrite.h"
#include "Runtime/Core/Containers/VeltoStr.h"

#include <string>

// Writes one object through its transfer and prints it.
template<class T>
std::string WriteJSONOf(T& object, bool pretty = false, TransferInstructionFlags flags = 0)
{
    JSONWrite writer(flags);
    object.Transfer(writer);
    VeltoStr text;
    writer.OutputToString(text, pretty);
    return std::string(text.c_str(), text.size());
}

// Reads the text into an object through its transfer; false when the text does not parse.
template<class T>
bool ReadJSONInto(const std::string& text, T& object, TransferInstructionFlags flags = 0)
{
    std::string copy = text;
    JSONRead reader(&copy[0], copy.size(), flags, kMemDefault, true);
    if (reader.HasParseError())
        return false;
    object.Transfer(reader);
    return true;
}
