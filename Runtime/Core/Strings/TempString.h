#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"

#include <string>

// A short-lived string whose storage comes from the calling thread's temporary allocator; free it on
// the thread that made it.
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTempAlloc, 16>> TempString;
