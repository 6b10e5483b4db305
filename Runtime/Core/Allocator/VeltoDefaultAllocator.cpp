#include "Runtime/Core/Allocator/VeltoDefaultAllocatorImpl.h"

#include "Runtime/Core/Allocator/LowLevelAllocator.h"

template class VeltoDefaultAllocator<LowLevelAllocator>;
