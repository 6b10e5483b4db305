#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <string>

// The engine string as a standard one, so GoogleTest compares and prints it.
inline std::string Text(const VeltoStr& text)
{
    return std::string(text.data(), text.size());
}
