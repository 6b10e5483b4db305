// The client's native and sparse textures, streamed uploads, names, markers, contexts and VR frames.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <cstring>

using gfxcmd::Write;

template<uint32_t Command, typename Object>
void GfxDeviceClient::WriteName(Object object, const char* name)
{
    // Names cannot be replayed: a recording that sets one yields no list.
    MarkRecordFailed();
    const char* text = name != nullptr ? name : "";
    const uint32_t length = uint32_t(strlen(text) + 1);
    Write<Command>(*m_CommandQueue, object, length);
    gfxcmd::WriteBytes(*m_CommandQueue, text, length);
}

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dimension)
{
    if (!m_Serialize)
        return m_RealDevice->RegisterNativeTexture(texture, nativeTexture, dimension);
    Write<kGfxCmd_RegisterNativeTexture>(
        *m_CommandQueue, GfxCmdRegisterNativeTexture { texture, nativeTexture, int32_t(dimension), 0 });
    SubmitCommands();
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    if (!m_Serialize)
        return m_RealDevice->UnregisterNativeTexture(texture);
    Write<kGfxCmd_UnregisterNativeTexture>(*m_CommandQueue, texture);
    SubmitCommands();
}

SparseTextureInfo GfxDeviceClient::CreateSparseTexture(
    TextureID texture, int width, int height, TextureFormat format, int mipCount, TextureColorSpace colorSpace)
{
    if (!m_Serialize)
        return m_RealDevice->CreateSparseTexture(texture, width, height, format, mipCount, colorSpace);
    if (RefuseWhileRecording("CreateSparseTexture"))
        return SparseTextureInfo();
    SparseTextureInfo info;
    Write<kGfxCmd_CreateSparseTexture>(*m_CommandQueue,
        GfxCmdCreateSparseTexture { texture, width, height, format, mipCount, int32_t(colorSpace), &info });
    SubmitCommands();
    WaitForSignal();
    return info;
}

void GfxDeviceClient::UploadSparseTextureTile(
    TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int rowBytes)
{
    if (!m_Serialize)
        return m_RealDevice->UploadSparseTextureTile(texture, tileX, tileY, mip, data, dataSize, rowBytes);
    MarkRecordFailed();
    // Without bytes the tile is cleared: the size travels as 0 and no block follows.
    const uint32_t size = data != nullptr && dataSize > 0 ? uint32_t(dataSize) : 0;
    Write<kGfxCmd_UploadSparseTextureTile>(
        *m_CommandQueue, GfxCmdUploadSparseTextureTile { texture, tileX, tileY, mip, size, rowBytes });
    if (size != 0)
        WriteBufferData(data, int(size), false);
}

void GfxDeviceClient::AsyncResourceUpload(int timeSlice, int bufferSize)
{
    if (!m_Serialize)
        return m_RealDevice->AsyncResourceUpload(timeSlice, bufferSize);
    Write<kGfxCmd_AsyncResourceUpload>(*m_CommandQueue, int32_t(timeSlice), int32_t(bufferSize));
    SubmitCommands();
}

void GfxDeviceClient::SyncAsyncResourceUpload(TextureID texture, AsyncFence fence, int bufferSize)
{
    if (!m_Serialize)
        return m_RealDevice->SyncAsyncResourceUpload(texture, fence, bufferSize);
    if (RefuseWhileRecording("SyncAsyncResourceUpload"))
        return;
    Write<kGfxCmd_SyncAsyncResourceUpload>(*m_CommandQueue, texture, fence, int32_t(bufferSize));
    SubmitCommands();
    WaitForSignal();
}

void GfxDeviceClient::InsertCustomMarkerCallback(void (*callback)(int), int eventID)
{
    if (!m_Serialize)
        return m_RealDevice->InsertCustomMarkerCallback(callback, eventID);
    Write<kGfxCmd_InsertCustomMarkerCallback>(*m_CommandQueue, callback, int32_t(eventID));
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    if (!m_Serialize)
        return m_RealDevice->SetActiveContext(context);
    if (RefuseWhileRecording("SetActiveContext"))
        return;
    Write<kGfxCmd_SetActiveContext>(*m_CommandQueue, context);
    SubmitCommands();
    WaitForSignal();
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetTextureName(texture, name);
    WriteName<kGfxCmd_SetTextureName>(texture, name);
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetRenderSurfaceName(RealSurface(surface), name);
    WriteName<kGfxCmd_SetRenderSurfaceName>(static_cast<ClientDeviceRenderSurface*>(surface), name);
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetBufferName(RealBuffer(buffer), name);
    WriteName<kGfxCmd_SetBufferName>(static_cast<ThreadedBuffer*>(buffer), name);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetGpuProgramName(program, name);
    WriteName<kGfxCmd_SetGpuProgramName>(program, name);
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    if (m_RealDevice == nullptr)
        return nullptr;
    AcquireThreadOwnership();
    void* native = m_RealDevice->GetNativeGfxDevice();
    ReleaseThreadOwnership();
    return native;
}

intptr_t GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    if (m_RealDevice == nullptr)
        return 0;
    AcquireThreadOwnership();
    const intptr_t native = m_RealDevice->GetNativeTexturePointer(texture);
    ReleaseThreadOwnership();
    return native;
}

void GfxDeviceClient::BeginFrameVR(unsigned frame)
{
    if (!m_Serialize)
        return m_RealDevice->BeginFrameVR(frame);
    Write<kGfxCmd_BeginFrameVR>(*m_CommandQueue, uint32_t(frame));
}

void GfxDeviceClient::EndFrameVR(unsigned frame)
{
    if (!m_Serialize)
        return m_RealDevice->EndFrameVR(frame);
    Write<kGfxCmd_EndFrameVR>(*m_CommandQueue, uint32_t(frame));
}

void GfxDeviceClient::EndEyeVR(unsigned eye)
{
    if (!m_Serialize)
        return m_RealDevice->EndEyeVR(eye);
    Write<kGfxCmd_EndEyeVR>(*m_CommandQueue, uint32_t(eye));
}
