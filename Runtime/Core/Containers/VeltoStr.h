#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"

#include <string>

// The engine string: a standard string whose storage lives under the String label.
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemString, 16> > VeltoStr;

template<typename Allocator>
inline VeltoStr ToVeltoStr(const std::basic_string<char, std::char_traits<char>, Allocator>& text)
{
    return VeltoStr(text.data(), text.size());
}
