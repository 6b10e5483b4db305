#pragma once

#include "Runtime/Core/Logging/LogAssert.h"

// The transport's console lines: errors in mode 1, warnings in 512, plain lines in 4.
#define VNET_ERROR(...) DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0, __VA_ARGS__)
#define VNET_WARNING(...) DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, 0, __VA_ARGS__)
#define VNET_LOG(...) DebugStringToFileFormatted(kLogModeLog, __FILE__, __LINE__, 0, __VA_ARGS__)
