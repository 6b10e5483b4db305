#pragma once

// A managed compute buffer as property calls receive it: its first field holds the native buffer.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ComputeBuffer;
template<class T>
class ScriptingObjectWithIntPtrField;

// The buffer's GPU id; 0 for a null object or one whose native buffer is gone.
ComputeBufferID ScriptingComputeBufferID(const ScriptingObjectWithIntPtrField<ComputeBuffer>& buffer);
