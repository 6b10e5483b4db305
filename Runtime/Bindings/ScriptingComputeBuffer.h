#pragma once

// A managed compute buffer as property calls receive it: its first field holds the native buffer.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mono/ScriptingTypes.h"

// The buffer's GPU id; 0 for a null object or one whose native buffer is gone.
ComputeBufferID ScriptingComputeBufferID(MonoObject* buffer);
