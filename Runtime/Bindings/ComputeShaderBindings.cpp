// ComputeShader and ComputeBuffer: kernel parameters set by name, kernels dispatched by index,
// and device buffers owned through the managed object's pointer field. The compute shader
// reports what the device cannot do (no compute support, a kernel out of range) itself.
#include "VeltoEngineComputeShaderBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingPropertyName.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Objects/ObjectModel/PropertyNameConversion.h"
#include "Runtime/Textures/Texture.h"

#include <climits>
#include <cstdint>

namespace
{
typedef ReadOnlyScriptingObjectOfType<ComputeShader> ComputeShaderArg;
typedef ScriptingObjectWithIntPtrField<ComputeBuffer> ComputeBufferArg;

RavidoDev::FastPropertyName ComputePropertyName(const ICallString& name)
{
    return PropertyNameFromID(ScriptingStringToProperty(name));
}

void SetComputeValue(ComputeShaderArg self, const ICallString& name, int byteCount, const void* data)
{
    if (ComputeShader* shader = self.GetReference())
        shader->SetValueParam(ComputePropertyName(name), byteCount, data);
}

// Four bytes per element from element 0; an array too long to count in bytes sets nothing.
void SetComputeArray(ComputeShaderArg self, const ICallString& name, MonoArray* values)
{
    const int count = ScriptingArrayCount(values);
    if (count > INT_MAX / 4)
        return;
    SetComputeValue(self, name, count * 4, ScriptingArrayElements<uint32_t>(values));
}

// The bytes of elementSize × length of a managed array, cut to what 32 bits count; the buffer
// clips them to its own size.
unsigned ArrayByteCount(MonoArray* array, int elementSize)
{
    const int64_t bytes = static_cast<int64_t>(ScriptingArrayCount(array)) * (elementSize > 0 ? elementSize : 0);
    return bytes > static_cast<int64_t>(UINT32_MAX) ? UINT32_MAX : static_cast<unsigned>(bytes);
}

void DeleteComputeBuffer(void* buffer)
{
    ComputeBuffer* native = static_cast<ComputeBuffer*>(buffer);
    VELTO_DELETE(native, kMemGfxDevice);
}

void* ArrayStart(MonoArray* array, int elementSize)
{
    return ScriptingArrayCount(array) > 0 && elementSize > 0 ? scripting_array_element_ptr(array, 0, elementSize)
                                                             : nullptr;
}
} // namespace

// ---- ComputeShader ----

int ComputeShader_CUSTOM_FindKernel(ComputeShaderArg self, const ICallString& name)
{
    ComputeShader* shader = self.GetReference();
    return shader != nullptr ? shader->FindKernel(ComputePropertyName(name)) : -1;
}
void ComputeShader_CUSTOM_SetFloat(ComputeShaderArg self, const ICallString& name, float val)
{
    SetComputeValue(self, name, 4, &val);
}
void ComputeShader_CUSTOM_SetInt(ComputeShaderArg self, const ICallString& name, int val)
{
    SetComputeValue(self, name, 4, &val);
}
void ComputeShader_CUSTOM_INTERNAL_CALL_SetVector(ComputeShaderArg self, const ICallString& name, const Vector4f& val)
{
    SetComputeValue(self, name, static_cast<int>(sizeof(Vector4f)), &val);
}
void ComputeShader_CUSTOM_Internal_SetFloats(ComputeShaderArg self, const ICallString& name, MonoArray* values)
{
    SetComputeArray(self, name, values);
}
void ComputeShader_CUSTOM_Internal_SetInts(ComputeShaderArg self, const ICallString& name, MonoArray* values)
{
    SetComputeArray(self, name, values);
}
// The texture is checked before the shader.
void ComputeShader_CUSTOM_SetTexture(
    ComputeShaderArg self, int kernelIndex, const ICallString& name, ReadOnlyScriptingObjectOfType<Texture> texture)
{
    Texture* source = texture.GetReference();
    if (source == nullptr)
        return;
    if (ComputeShader* shader = self.GetReference())
        shader->SetTextureParam(static_cast<unsigned>(kernelIndex), ComputePropertyName(name), source->GetTextureID(),
            source->GetDimension());
}
void ComputeShader_CUSTOM_SetBuffer(
    ComputeShaderArg self, int kernelIndex, const ICallString& name, ComputeBufferArg buffer)
{
    ComputeShader* shader = self.GetReference();
    if (shader == nullptr)
        return;
    const ComputeBuffer* native = buffer.GetPtr();
    shader->SetBufferParam(static_cast<unsigned>(kernelIndex), ComputePropertyName(name),
        native != nullptr ? native->GetBufferHandle() : ComputeBufferID());
}

// ---- ComputeBuffer ----

// A count or stride below 1 would ask the device for a wrapped-around size; it is refused and no
// buffer is made.
void ComputeBuffer_CUSTOM_InitBuffer(ComputeBufferArg buf, int count, int stride, int type)
{
    if (buf.IsNull())
        return;
    if (count <= 0 || stride <= 0)
    {
        Scripting::RaiseArgumentException("ComputeBuffer count and stride must be greater than zero");
        return;
    }
    buf.SetPtr(VELTO_NEW(ComputeBuffer, kMemGfxDevice)(
        static_cast<unsigned>(count), static_cast<unsigned>(stride), static_cast<unsigned>(type)));
}
// The field is cleared before the buffer goes, so the finaliser after Dispose deletes nothing. A
// buffer left to the finaliser leaves the device and the list of buffers on the main thread, at
// its next frame.
void ComputeBuffer_CUSTOM_DestroyBuffer(ComputeBufferArg buf)
{
    ComputeBuffer* buffer = buf.GetPtr();
    if (buffer == nullptr)
        return;
    buf.SetPtr(nullptr);
    if (Thread::CurrentThreadIsMainThread())
        DeleteComputeBuffer(buffer);
    else
        GetBackgroundJobQueue().ScheduleMainThreadJob(&DeleteComputeBuffer, buffer);
}
void ComputeBuffer_CUSTOM_InternalSetData(ComputeBufferArg self, MonoObject* data, int elemSize)
{
    MonoArray* array = reinterpret_cast<MonoArray*>(data);
    if (ComputeBuffer* buffer = self.GetReference())
        buffer->SetData(ArrayStart(array, elemSize), ArrayByteCount(array, elemSize));
}
void ComputeBuffer_CUSTOM_InternalGetData(ComputeBufferArg self, MonoObject* data, int elemSize)
{
    MonoArray* array = reinterpret_cast<MonoArray*>(data);
    if (ComputeBuffer* buffer = self.GetReference())
        buffer->GetData(ArrayStart(array, elemSize), ArrayByteCount(array, elemSize));
}
void ComputeBuffer_CUSTOM_CopyCount(ComputeBufferArg src, ComputeBufferArg dst, int dstOffset)
{
    ComputeBuffer* source = src.GetReference();
    ComputeBuffer* destination = source != nullptr ? dst.GetReference() : nullptr;
    if (destination != nullptr)
        ComputeBuffer::CopyCount(source, destination, static_cast<unsigned>(dstOffset));
}
