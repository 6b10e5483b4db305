#pragma once

// Managed command buffers as the rendering calls take and hand them out: the core CommandBuffer
// class holds the native buffer's address in its pointer field.
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

#include <cstdint>

typedef ScriptingObjectWithIntPtrField<RenderingCommandBuffer> CommandBufferArg;

// The managed RenderTargetIdentifier: three 32-bit fields, in the order of RenderTextureParam.
struct MonoRenderTargetIdentifier
{
    int32_t type;
    int32_t nameID;
    int32_t instanceID;
};

inline RenderTextureParam ToRenderTextureParam(const MonoRenderTargetIdentifier& identifier)
{
    RenderTextureParam param;
    param.type = identifier.type;
    param.nameID = identifier.nameID;
    param.textureID = identifier.instanceID;
    return param;
}

// A new array of the core class with one new managed buffer per native one, in order, each
// holding a reference of its own that its release gives back; empty for none.
inline MonoArray* NewCommandBufferArray(const dynamic_array<RenderingCommandBuffer*>* buffers)
{
    MonoClass* klass = GetCoreScriptingClasses().commandBuffer;
    const int count = buffers != nullptr && klass != nullptr ? static_cast<int>(buffers->size()) : 0;
    MonoArray* array = scripting_array_new(
        klass != nullptr ? klass : mono_get_object_class(), static_cast<int>(sizeof(MonoObject*)), count);
    for (int index = 0; index < count; ++index)
    {
        RenderingCommandBuffer* buffer = (*buffers)[index];
        MonoObject* managed = scripting_object_new(klass);
        buffer->AddRef();
        CommandBufferArg(managed).SetPtr(buffer);
        mono_array_setref(array, index, managed);
    }
    return array;
}
