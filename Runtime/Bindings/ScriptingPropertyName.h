#pragma once

// Shader property names as scripts hand them over: the id PropertyToID made, used unchanged.
#include "Runtime/GfxDevice/FastPropertyName.h"

inline RavidoDev::FastPropertyName PropertyNameFromID(int nameID)
{
    RavidoDev::FastPropertyName name;
    name.index = nameID;
    return name;
}
