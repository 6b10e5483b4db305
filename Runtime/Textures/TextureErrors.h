#pragma once

#include "Runtime/Core/Logging/LogAssert.h"

// Texture errors name the texture as their context.
#define ErrorStringObject(message, object)                                                                             \
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeScriptingError, (object)->GetInstanceID())
#define PixelErrorObject(object, ...)                                                                                  \
    DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, (object)->GetInstanceID(), __VA_ARGS__)
