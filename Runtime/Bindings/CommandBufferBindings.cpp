// CommandBuffer: a reference-counted list of rendering commands owned through the managed
// object's pointer field. Objects given to the recording calls are optional: a null or destroyed
// one is recorded as none, and the replay decides what that means.
#include "RenderingCommandBufferBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingDepthBits.h"
#include "Runtime/Bindings/ScriptingPropertyName.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"

namespace
{
const int kMaxColorTargets = 8;
// A texture blitted from, named by instance id rather than by a camera slot or temporary.
const int kTextureByInstanceID = 15;

// The colour flag clears the colour (1); the depth flag clears depth and stencil (2 and 4).
unsigned ClearMask(bool clearDepth, bool clearColor)
{
    return (clearColor ? 1u : 0u) | (clearDepth ? 6u : 0u);
}

RenderTextureParam TextureTarget(int instanceID)
{
    RenderTextureParam param;
    param.type = kTextureByInstanceID;
    param.nameID = -1;
    param.textureID = instanceID;
    return param;
}

ShaderPropertySheet* PropertySheetOf(ScriptingObjectWithIntPtrField<ShaderPropertySheet> properties)
{
    return properties.GetPtr();
}

// Records one command on a live buffer; a released one leaves "GetRef" pending.
template<class Record>
void RecordCommand(CommandBufferArg self, Record record)
{
    if (RenderingCommandBuffer* buffer = self.GetReference())
        record(*buffer);
}
} // namespace

// ---- the native buffer's life ----

void CommandBuffer_CUSTOM_InitBuffer(CommandBufferArg self)
{
    if (self.IsNull())
        return;
    self.SetPtr(VELTO_NEW(RenderingCommandBuffer, kMemRenderer)());
}
// The field is cleared before the reference goes: a second release (the finaliser after Dispose)
// finds nothing, and later calls raise "GetRef". Cameras and lights keep references of their own.
void CommandBuffer_CUSTOM_ReleaseBuffer(CommandBufferArg self)
{
    RenderingCommandBuffer* buffer = self.GetPtr();
    if (buffer == nullptr)
        return;
    self.SetPtr(nullptr);
    buffer->Release();
}

// ---- drawing ----

void CommandBuffer_CUSTOM_INTERNAL_CALL_DrawMesh(CommandBufferArg self, ReadOnlyScriptingObjectOfType<Mesh> mesh,
    const Matrix4x4f& matrix, ReadOnlyScriptingObjectOfType<Velto::Material> material, int submeshIndex, int shaderPass,
    ScriptingObjectWithIntPtrField<ShaderPropertySheet> properties)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        {
            buffer.AddDrawMesh(
                matrix, mesh.GetPtr(), material.GetPtr(), submeshIndex, shaderPass, PropertySheetOf(properties));
        });
}
void CommandBuffer_CUSTOM_INTERNAL_CALL_DrawProcedural(CommandBufferArg self, const Matrix4x4f& matrix,
    ReadOnlyScriptingObjectOfType<Velto::Material> material, int shaderPass, int topology, int vertexCount,
    int instanceCount, ScriptingObjectWithIntPtrField<ShaderPropertySheet> properties)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        {
            buffer.AddDrawProcedural(matrix, material.GetPtr(), shaderPass, static_cast<GfxPrimitiveType>(topology),
                vertexCount, instanceCount, PropertySheetOf(properties));
        });
}
// The arguments buffer is checked before the command buffer itself.
void CommandBuffer_CUSTOM_INTERNAL_CALL_DrawProceduralIndirect(CommandBufferArg self, const Matrix4x4f& matrix,
    ReadOnlyScriptingObjectOfType<Velto::Material> material, int shaderPass, int topology,
    ScriptingObjectWithIntPtrField<ComputeBuffer> bufferWithArgs, int argsOffset,
    ScriptingObjectWithIntPtrField<ShaderPropertySheet> properties)
{
    const ComputeBuffer* arguments = bufferWithArgs.GetPtr();
    if (arguments == nullptr)
    {
        ErrorString("CommandBuffer.DrawProceduralIndirect with null buffer");
        return;
    }
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        {
            buffer.AddDrawProceduralIndirect(matrix, material.GetPtr(), shaderPass,
                static_cast<GfxPrimitiveType>(topology), arguments->GetBufferHandle(), argsOffset,
                PropertySheetOf(properties));
        });
}

// ---- render targets ----

void CommandBuffer_CUSTOM_SetRenderTarget_Single(
    CommandBufferArg self, const MonoRenderTargetIdentifier& rt, int mipLevel, int cubemapFace)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        { buffer.AddSetRenderTarget(ToRenderTextureParam(rt), mipLevel, static_cast<CubemapFace>(cubemapFace)); });
}
void CommandBuffer_CUSTOM_SetRenderTarget_ColDepth(CommandBufferArg self, const MonoRenderTargetIdentifier& color,
    const MonoRenderTargetIdentifier& depth, int mipLevel, int cubemapFace)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        {
            const RenderTextureParam colors[1] = { ToRenderTextureParam(color) };
            buffer.AddSetRenderTarget(
                1, colors, ToRenderTextureParam(depth), mipLevel, static_cast<CubemapFace>(cubemapFace));
        });
}
void CommandBuffer_CUSTOM_SetRenderTarget_Multiple(
    CommandBufferArg self, MonoArray* color, const MonoRenderTargetIdentifier& depth)
{
    const int count = ScriptingArrayCount(color);
    if (count < 1 || count > kMaxColorTargets)
    {
        ErrorString("Invalid color buffer count for SetRenderTarget");
        return;
    }
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        {
            RenderTextureParam colors[kMaxColorTargets];
            for (RenderTextureParam& target : colors)
                target = TextureTarget(0);
            const MonoRenderTargetIdentifier* elements = ScriptingArrayElements<MonoRenderTargetIdentifier>(color);
            for (int index = 0; index < count; ++index)
                colors[index] = ToRenderTextureParam(elements[index]);
            buffer.AddSetRenderTarget(count, colors, ToRenderTextureParam(depth), 0, kCubeFaceUnknown);
        });
}
void CommandBuffer_CUSTOM_Blit_Texture(CommandBufferArg self, ReadOnlyScriptingObjectOfType<Texture> source,
    const MonoRenderTargetIdentifier& dest, ReadOnlyScriptingObjectOfType<Velto::Material> mat, int pass)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        {
            Texture* texture = source.GetPtr();
            buffer.AddBlitRenderTarget(TextureTarget(texture != nullptr ? texture->GetInstanceID() : 0),
                ToRenderTextureParam(dest), mat.GetPtr(), pass);
        });
}
void CommandBuffer_CUSTOM_Blit_Identifier(CommandBufferArg self, const MonoRenderTargetIdentifier& source,
    const MonoRenderTargetIdentifier& dest, ReadOnlyScriptingObjectOfType<Velto::Material> mat, int pass)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        { buffer.AddBlitRenderTarget(ToRenderTextureParam(source), ToRenderTextureParam(dest), mat.GetPtr(), pass); });
}
void CommandBuffer_CUSTOM_GetTemporaryRT(CommandBufferArg self, int nameID, int width, int height, int depthBuffer,
    int filter, int format, int readWrite, int antiAliasing)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        {
            buffer.AddGetTempRT(PropertyNameFromID(nameID), width, height, static_cast<RenderTextureFormat>(format),
                DepthFormatForBits(depthBuffer), static_cast<TextureFilterMode>(filter), readWrite, antiAliasing);
        });
}
void CommandBuffer_CUSTOM_ReleaseTemporaryRT(CommandBufferArg self, int nameID)
{
    RecordCommand(self, [&](RenderingCommandBuffer& buffer) { buffer.AddReleaseTempRT(PropertyNameFromID(nameID)); });
}
void CommandBuffer_CUSTOM_INTERNAL_CALL_ClearRenderTarget(
    CommandBufferArg self, bool clearDepth, bool clearColor, const ColorRGBAf& backgroundColor, float depth)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        { buffer.AddClearRenderTarget(ClearMask(clearDepth, clearColor), backgroundColor, depth, 0); });
}

// ---- global shader values ----

void CommandBuffer_CUSTOM_SetGlobalFloat(CommandBufferArg self, int nameID, float value)
{
    RecordCommand(
        self, [&](RenderingCommandBuffer& buffer) { buffer.AddSetGlobalFloat(PropertyNameFromID(nameID), value); });
}
void CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalVector(CommandBufferArg self, int nameID, const Vector4f& value)
{
    RecordCommand(
        self, [&](RenderingCommandBuffer& buffer) { buffer.AddSetGlobalVector(PropertyNameFromID(nameID), value); });
}
void CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalColor(CommandBufferArg self, int nameID, const ColorRGBAf& value)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        { buffer.AddSetGlobalVector(PropertyNameFromID(nameID), Vector4f(value.r, value.g, value.b, value.a)); });
}
void CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalMatrix(CommandBufferArg self, int nameID, const Matrix4x4f& value)
{
    RecordCommand(
        self, [&](RenderingCommandBuffer& buffer) { buffer.AddSetGlobalMatrix(PropertyNameFromID(nameID), value); });
}
void CommandBuffer_CUSTOM_SetGlobalTexture_Impl(CommandBufferArg self, int nameID, const MonoRenderTargetIdentifier& rt)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        { buffer.AddSetGlobalTexture(PropertyNameFromID(nameID), ToRenderTextureParam(rt)); });
}
void CommandBuffer_CUSTOM_SetShadowSamplingMode_Impl(
    CommandBufferArg self, const MonoRenderTargetIdentifier& shadowmap, int mode)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        { buffer.AddSetShadowSamplingMode(ToRenderTextureParam(shadowmap), static_cast<ShadowSamplingMode>(mode)); });
}
void CommandBuffer_CUSTOM_IssuePluginEventInternal(CommandBufferArg self, void* callback, int eventID)
{
    RecordCommand(self,
        [&](RenderingCommandBuffer& buffer)
        { buffer.AddIssuePluginEvent(reinterpret_cast<void (*)(int)>(callback), eventID); });
}
