#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstdint>

// Where the bulk data of a resource lies outside the object; an empty path means nowhere.
struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    VeltoStr path;
};
