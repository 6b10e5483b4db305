// The shared library the host loads. It links the whole engine; the host entry points are added
// with the player loop.
#include "Runtime/Core/Allocator/MemoryMacros.h"
