#pragma once

#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <cstdint>
#include <vector>

// The sheet's flat form, as it travels to the render thread.
inline std::vector<uint8_t> Flatten(const ShaderPropertySheet& sheet)
{
    std::vector<uint8_t> flat(sheet.GetSerializeSize());
    sheet.SerializeTo(flat.data());
    return flat;
}
