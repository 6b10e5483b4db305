#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include <atomic>

using gfxcmd::Write;

DisplayListContext::DisplayListContext()
    : stream(VELTO_NEW_ALIGNED(ThreadedStreamBuffer, kMemGfxThread, 64)())
    , calledLists(kMemGfxDevice)
{
    ClearState();
}

DisplayListContext::~DisplayListContext()
{
    for (ThreadedDisplayList* list : calledLists)
        list->Release();
    VELTO_DELETE(stream, kMemGfxThread);
}

void DisplayListContext::ClearState()
{
    recordFailed = false;
    shadersSet = false;
    for (bool& active : shadersActive)
        active = false;
    stencilRefWhenSkipped = 0;
}

void DisplayListContext::Reset()
{
    ClearState();
    stream->ResetGrowable();
    for (dynamic_array<GfxPatch>& list : patchInfo.patches)
        list.resize_uninitialized(0);
    calledLists.resize_uninitialized(0);
}

template<typename Record, typename Description>
GfxDeviceClient::StateMap<Record, Description>::~StateMap()
{
    for (auto& entry : records)
        VELTO_DELETE(entry.second, kMemGfxDevice);
}

GfxDevice* CreateThreadedClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags)
{
    if ((flags & kGfxCreateDirect) != 0)
        return CreateRealGfxDevice(renderer, (flags & kGfxCreateRealDeviceFlag) != 0);
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    printf_console("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    SetGfxThreadingMode(threaded ? kGfxThreadingModeThreaded : kGfxThreadingModeNonThreaded);
    GfxDeviceClient* client = VELTO_NEW(GfxDeviceClient, kMemGfxDevice)(threaded, flags);
    if ((flags & kGfxCreateClientWithoutRealDevice) != 0)
    {
        client->SetRealGfxDevice(nullptr);
        return client;
    }
    GfxDevice* real = nullptr;
    if (client->GetDeviceWorker() != nullptr)
        real = client->GetDeviceWorker()->Startup(
            renderer, threaded && (flags & kGfxCreateWorkerNotThreaded) == 0, (flags & kGfxCreateRealDeviceFlag) != 0);
    if (real == nullptr)
    {
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        VELTO_DELETE(client, kMemGfxDevice);
        return nullptr;
    }
    GfxThreadableDevice* threadable = static_cast<GfxThreadableDevice*>(real);
    client->SetRealGfxDevice(threadable);
    client->AcquireThreadOwnership();
    threadable->OnDeviceCreated(false);
    client->ReleaseThreadOwnership();
    return client;
}

GfxDeviceClient::GfxDeviceClient(bool threaded, unsigned flags)
    : m_CreationFlags(flags)
    , m_DeviceWorker(nullptr)
    , m_RealDevice(nullptr)
    , m_Threaded(threaded)
    , m_Serialize(threaded)
    , m_RecordDepth(0)
    , m_CommandQueue(nullptr)
    , m_CurrentContext(nullptr)
    , m_Viewport()
    , m_ScissorRect()
    , m_ScissorEnabled(-1)
    , m_ActiveRenderTargetCount(1)
    , m_RandomWriteTargetActive(false)
    , m_ThreadOwnershipCount(0)
    , m_CurrentCPUFence(0)
    , m_CurrentGPU(0)
    , m_PresentFrameID(0)
    , m_PresentPending(false)
    , m_Wireframe(false)
    , m_SRGBWrite(false)
    , m_PreparedValues(kMemGfxDevice)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        m_FastBlendStates[mask].sourceState = GfxBlendState();
        m_FastBlendStates[mask].sourceState.renderTargetWriteMask = mask;
        m_FastBlendStates[mask].internalState = nullptr;
    }
    for (ClientDeviceDepthState& depth : m_FastDepthStates)
    {
        depth.sourceState.depthWrite = true;
        depth.sourceState.depthFunc = 2;
        depth.internalState = nullptr;
    }
    for (int cull = 0; cull < 3; ++cull)
    {
        m_FastRasterStates[cull].sourceState = GfxRasterState();
        m_FastRasterStates[cull].internalState = nullptr;
    }
    AllocCommandQueue();
    InvalidateTransforms();
    if ((flags & (kGfxCreateClientWithoutRealDevice | kGfxCreateDoNotInstall)) == 0)
        m_DeviceWorker = CreateGfxDeviceWorker(4, m_CommandQueue);

    m_BackBufferColorRecord = GfxDeviceClient_AllocRenderSurface(true);
    m_BackBufferColorRecord->backBuffer = 1;
    m_BackBufferDepthRecord = GfxDeviceClient_AllocRenderSurface(false);
    m_BackBufferDepthRecord->backBuffer = 1;
    m_BackBufferColor = m_BackBufferColorRecord;
    m_BackBufferDepth = m_BackBufferDepthRecord;
}

GfxDeviceClient::~GfxDeviceClient()
{
    CleanupSharedBuffers();
    DeleteDynamicVBO();
    if (m_Threaded && m_RealDevice != nullptr)
    {
        Write<kGfxCmd_Quit>(*m_CommandQueue);
        SubmitCommands();
        WaitForSignal();
    }
    m_VertexDeclCache.Clear();
    // The worker answers the quit before its loop has let go of the stream: join it first.
    if (m_DeviceWorker != nullptr)
        VELTO_DELETE(m_DeviceWorker, kMemGfxDevice);
    ReleaseCommandQueue();
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    GfxDeviceClient_DeallocRenderSurface(m_BackBufferColorRecord);
    GfxDeviceClient_DeallocRenderSurface(m_BackBufferDepthRecord);
}

void GfxDeviceClient::AllocCommandQueue()
{
    if (m_Threaded)
    {
        m_Contexts[0].stream->Create(ThreadedStreamBuffer::kModeThreaded, kGfxCommandQueueSize);
        m_Contexts[0].ClearState();
    }
    m_Contexts[1].stream->Create(ThreadedStreamBuffer::kModeGrowable, 0);
    m_CurrentContext = &m_Contexts[0];
    m_CommandQueue = m_CurrentContext->stream;
}

void GfxDeviceClient::ReleaseCommandQueue()
{
    for (DisplayListContext& context : m_Contexts)
        context.stream->Destroy();
    m_CommandQueue = nullptr;
    m_CurrentContext = nullptr;
}

void GfxDeviceClient::SetRealGfxDevice(GfxThreadableDevice* device)
{
    if (device == nullptr)
    {
        m_Renderer = kGfxRendererNull;
        m_MaxBufferedFrames = 1;
        m_CurrentGPU = 0;
        return;
    }
    m_RealDevice = device;
    m_Renderer = device->GetRenderer();
    m_MaxBufferedFrames = device->GetMaxBufferedFrames();
    m_BackBufferDepthFormat = device->GetBackBufferDepthFormat();
    m_CurrentGPU = device->GetCurrentGPU();
    m_BackBufferColorRecord->internalHandle = device->GetBackBufferColorSurface().object;
    m_BackBufferDepthRecord->internalHandle = device->GetBackBufferDepthSurface().object;
    AcquireThreadOwnership();
    MakeFastStates();
    ReleaseThreadOwnership();
}

void GfxDeviceClient::MakeFastStates()
{
    for (int cull = 0; cull < 3; ++cull)
    {
        GfxRasterState& state = m_FastRasterStates[cull].sourceState;
        state.cullMode = cull;
        state.depthBias = 0;
        state.slopeScaledDepthBias = 0;
        m_FastRasterStates[cull].internalState = m_RealDevice->CreateRasterState(state);
    }
    for (int write = 0; write < 2; ++write)
    {
        for (int function = 0; function < 9; ++function)
        {
            ClientDeviceDepthState& entry = m_FastDepthStates[write * 9 + function];
            entry.sourceState.depthWrite = write != 0;
            entry.sourceState.depthFunc = static_cast<int8_t>(function);
            entry.internalState = m_RealDevice->CreateDepthState(entry.sourceState);
        }
    }
    for (int mask = 0; mask < 16; ++mask)
        m_FastBlendStates[mask].internalState = m_RealDevice->CreateBlendState(m_FastBlendStates[mask].sourceState);
}

// ---- Publishing and waiting ----

void GfxDeviceClient::SubmitCommands()
{
    m_CommandQueue->WriteSubmitData();
}

void GfxDeviceClient::WakeRenderThread()
{
    if (m_Threaded)
        m_Contexts[0].stream->WriteSubmitData();
}

void GfxDeviceClient::WaitForSignal()
{
    if (m_DeviceWorker == nullptr || (m_CreationFlags & kGfxCreateDoNotInstall) != 0)
        return;
    m_DeviceWorker->WaitForSignal();
}

void GfxDeviceClient::WaitForPendingPresent()
{
    if (!m_PresentPending)
        return;
    SubmitCommands();
    m_DeviceWorker->WaitForEvent(GfxDeviceWorker::kEventPresent);
    m_PresentPending = false;
}

void GfxDeviceClient::DoLockstep()
{
    if (IsRecordingStream() || !m_Threaded)
        return;
    SubmitCommands();
    FinishRendering();
}

void GfxDeviceClient::UpdateShadersActive(const bool* flags)
{
    memcpy(m_CurrentContext->shadersActive, flags, sizeof(m_CurrentContext->shadersActive));
}

bool GfxDeviceClient::RefuseWhileRecording(const char* operation)
{
    if (!IsRecordingStream())
        return false;
    ErrorStringMsg("%s waits for the render thread and cannot be recorded into a display list", operation);
    m_CurrentContext->recordFailed = true;
    return true;
}

// ---- Device-wide state ----

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    InvalidateTransforms();
    if (!m_Serialize)
    {
        m_RealDevice->InvalidateState();
        return;
    }
    Write<kGfxCmd_InvalidateState>(*m_CommandQueue);
}

int GfxDeviceClient::GetDeviceLevel() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDeviceLevel() : 0;
}

void GfxDeviceClient::SetMaxBufferedFrames(int frames)
{
    GfxDevice::SetMaxBufferedFrames(frames);
    if (!m_Serialize)
        return m_RealDevice->SetMaxBufferedFrames(frames);
    Write<kGfxCmd_SetMaxBufferedFrames>(*m_CommandQueue, frames);
}

void GfxDeviceClient::Clear(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    if (m_Stats.IsEnabled())
        MarkActiveSurfaces(ClientDeviceRenderSurface::kUsageCleared, (clearFlags & 1) != 0, (clearFlags & 6) != 0);
    if (!m_Serialize)
        return m_RealDevice->Clear(clearFlags, color, depth, stencil);
    const GfxCmdClear clear = { clearFlags, color, depth, stencil };
    Write<kGfxCmd_Clear>(*m_CommandQueue, clear);
    SubmitCommands();
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    if (enable == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    if (!m_Serialize)
        return m_RealDevice->SetInvertProjectionMatrix(enable);
    Write<kGfxCmd_SetInvertProjectionMatrix>(*m_CommandQueue, uint32_t(enable));
}

void GfxDeviceClient::RenderTargetBarrier()
{
    if (!m_Serialize)
        return m_RealDevice->RenderTargetBarrier();
    Write<kGfxCmd_RenderTargetBarrier>(*m_CommandQueue);
}

// ---- State objects ----

namespace
{
// Descriptions are compared byte-wise; a blend description has a padding byte, which is zeroed.
template<typename Description>
Description Normalized(const Description& state)
{
    return state;
}

GfxBlendState Normalized(const GfxBlendState& state)
{
    GfxBlendState copy;
    memset(static_cast<void*>(&copy), 0, sizeof(copy));
    copy.renderTargetWriteMask = state.renderTargetWriteMask;
    copy.srcBlend = state.srcBlend;
    copy.dstBlend = state.dstBlend;
    copy.srcBlendAlpha = state.srcBlendAlpha;
    copy.dstBlendAlpha = state.dstBlendAlpha;
    copy.blendOp = state.blendOp;
    copy.blendOpAlpha = state.blendOpAlpha;
    copy.alphaToMask = state.alphaToMask;
    return copy;
}
} // namespace

template<uint32_t Command, typename Record, typename Description, typename Real>
Record* GfxDeviceClient::Intern(
    StateMap<Record, Description>& map, const Description& description, Real* (GfxDevice::*create)(const Description&))
{
    const Description state = Normalized(description);
    auto found = map.records.find(state);
    if (found != map.records.end())
        return found->second;
    Record* record = VELTO_NEW(Record, kMemGfxDevice)();
    record->sourceState = state;
    record->internalState = nullptr;
    map.records.emplace(state, record);
    if (m_Serialize)
    {
        Write<Command>(*m_CommandQueue, record);
        SubmitCommands();
    }
    else
        record->internalState = (m_RealDevice->*create)(state);
    return record;
}

DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    GfxBlendState masked = Normalized(state);
    masked.renderTargetWriteMask = GfxBlendState().renderTargetWriteMask;
    const GfxBlendState defaults = Normalized(GfxBlendState());
    if (memcmp(&masked, &defaults, sizeof(defaults)) == 0 && state.renderTargetWriteMask < 16)
        return reinterpret_cast<DeviceBlendState*>(&m_FastBlendStates[state.renderTargetWriteMask]);
    return reinterpret_cast<DeviceBlendState*>(
        Intern<kGfxCmd_CreateBlendState>(m_BlendStateMap, state, &GfxDevice::CreateBlendState));
}

DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    const int function = state.depthFunc >= 0 && state.depthFunc < 9 ? state.depthFunc : 0;
    return reinterpret_cast<DeviceDepthState*>(&m_FastDepthStates[(state.depthWrite ? 9 : 0) + function]);
}

DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return reinterpret_cast<DeviceStencilState*>(
        Intern<kGfxCmd_CreateStencilState>(m_StencilStateMap, state, &GfxDevice::CreateStencilState));
}

DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    if (state.depthBias == 0 && state.slopeScaledDepthBias == 0.0f && state.cullMode >= 0 && state.cullMode < 3)
        return reinterpret_cast<DeviceRasterState*>(&m_FastRasterStates[state.cullMode]);
    return reinterpret_cast<DeviceRasterState*>(
        Intern<kGfxCmd_CreateRasterState>(m_RasterStateMap, state, &GfxDevice::CreateRasterState));
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    const ClientDeviceBlendState* record = reinterpret_cast<const ClientDeviceBlendState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetBlendState(record->internalState);
    Write<kGfxCmd_SetBlendState>(*m_CommandQueue, record);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const ClientDeviceRasterState* record = reinterpret_cast<const ClientDeviceRasterState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetRasterState(record->internalState);
    Write<kGfxCmd_SetRasterState>(*m_CommandQueue, record);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    const ClientDeviceDepthState* record = reinterpret_cast<const ClientDeviceDepthState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetDepthState(record->internalState);
    Write<kGfxCmd_SetDepthState>(*m_CommandQueue, record);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const ClientDeviceStencilState* record = reinterpret_cast<const ClientDeviceStencilState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetStencilState(record->internalState, stencilRef);
    Write<kGfxCmd_SetStencilState>(*m_CommandQueue, record, int32_t(stencilRef));
}

void GfxDeviceClient::SetStencilRefWhenStencilWasSkipped(int stencilRef)
{
    m_StencilRefWhenSkipped = stencilRef;
    m_CurrentContext->stencilRefWhenSkipped = stencilRef;
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    if (!m_Serialize)
        return m_RealDevice->SetSRGBWrite(enable);
    Write<kGfxCmd_SetSRGBWrite>(*m_CommandQueue, uint32_t(enable));
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    m_UserBackfaceMode = enable;
    if (!m_Serialize)
        return m_RealDevice->SetUserBackfaceMode(enable);
    Write<kGfxCmd_SetUserBackfaceMode>(*m_CommandQueue, uint32_t(enable));
}

void GfxDeviceClient::SetForceCullMode(CullMode mode)
{
    m_ForcedCullMode = mode;
    if (!m_Serialize)
        return m_RealDevice->SetForceCullMode(mode);
    Write<kGfxCmd_SetForceCullMode>(*m_CommandQueue, int32_t(mode));
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (!m_Serialize)
        return m_RealDevice->SetWireframe(wire);
    Write<kGfxCmd_SetWireframe>(*m_CommandQueue, uint32_t(wire));
}

void GfxDeviceClient::SetGlobalDepthBias(float factor, float units)
{
    GfxDevice::SetGlobalDepthBias(factor, units);
    if (!m_Serialize)
        return m_RealDevice->SetGlobalDepthBias(factor, units);
    Write<kGfxCmd_SetGlobalDepthBias>(*m_CommandQueue, factor, units);
}

void GfxDeviceClient::SetBackfaceMode(bool backface)
{
    if (!m_Serialize)
        return m_RealDevice->SetBackfaceMode(backface);
    Write<kGfxCmd_SetBackfaceMode>(*m_CommandQueue, uint32_t(backface));
}

void GfxDeviceClient::SetStereoTarget(StereoscopicEye eye)
{
    if (!m_Serialize)
        return m_RealDevice->SetStereoTarget(eye);
    Write<kGfxCmd_SetStereoTarget>(*m_CommandQueue, int32_t(eye));
}

void GfxDeviceClient::InsertCustomMarker(int eventID)
{
    if (!m_Serialize)
        return m_RealDevice->InsertCustomMarker(eventID);
    Write<kGfxCmd_InsertCustomMarker>(*m_CommandQueue, int32_t(eventID));
}

// ---- Transforms, viewport, scissor ----

void GfxDeviceClient::InvalidateTransforms()
{
    m_TransformState.world = Matrix4x4f(Matrix4x4f::kIdentity);
    m_TransformState.projection = Matrix4x4f(Matrix4x4f::kIdentity);
    m_TransformState.worldView = Matrix4x4f(Matrix4x4f::kIdentity);
    m_TransformState.dirty = 7;
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatView) = Matrix4x4f(Matrix4x4f::kIdentity);
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProj) = Matrix4x4f(Matrix4x4f::kIdentity);
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatViewProj) = Matrix4x4f(Matrix4x4f::kIdentity);
}

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_TransformState.dirty |= 1;
    m_TransformState.world = matrix;
    if (!m_Serialize)
        return m_RealDevice->SetWorldMatrix(matrix);
    Write<kGfxCmd_SetWorldMatrix>(*m_CommandQueue, matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_TransformState.dirty |= 3;
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatView) = matrix;
    // Shader values are prepared on this thread from these built-ins, so the client keeps the
    // view-projection itself, as the device does.
    MultiplyMatrices4x4(&m_BuiltinParamValues.GetMatrixParam(kShaderMatProj), &matrix,
        &m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatViewProj));
    m_TransformState.world = Matrix4x4f(Matrix4x4f::kIdentity);
    if (!m_Serialize)
        return m_RealDevice->SetViewMatrix(matrix);
    Write<kGfxCmd_SetViewMatrix>(*m_CommandQueue, matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_TransformState.dirty |= 4;
    m_TransformState.projection = matrix;
    Matrix4x4f& projection = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProj);
    projection = matrix;
    const GfxDevice& calculator = m_RealDevice != nullptr ? static_cast<const GfxDevice&>(*m_RealDevice) : *this;
    calculator.CalculateDeviceProjectionMatrix(
        projection, GetGraphicsCaps().usesOpenGLConventions, m_InvertProjectionMatrix);
    if (!m_Serialize)
        return m_RealDevice->SetProjectionMatrix(matrix);
    Write<kGfxCmd_SetProjectionMatrix>(*m_CommandQueue, matrix);
}

const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix() const
{
    if ((m_TransformState.dirty & 3) != 0)
    {
        MultiplyMatrices4x4(
            &m_BuiltinParamValues.GetMatrixParam(kShaderMatView), &m_TransformState.world, &m_TransformState.worldView);
        m_TransformState.dirty &= ~3u;
    }
    return m_TransformState.worldView;
}

const Matrix4x4f& GfxDeviceClient::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatView);
}

const Matrix4x4f& GfxDeviceClient::GetDeviceProjectionMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatProj);
}

void GfxDeviceClient::SetLODFade(float value)
{
    GfxDevice::SetLODFade(value);
    if (!m_Serialize)
        return m_RealDevice->SetLODFade(value);
    Write<kGfxCmd_SetLODFade>(*m_CommandQueue, value);
}

void GfxDeviceClient::SetViewport(const RectT<int>& rect)
{
    m_Viewport = rect;
    if (!m_Serialize)
        return m_RealDevice->SetViewport(rect);
    Write<kGfxCmd_SetViewport>(*m_CommandQueue, rect);
}

void GfxDeviceClient::SetScissorRect(const RectT<int>& rect)
{
    m_ScissorRect = rect;
    m_ScissorEnabled = 1;
    if (!m_Serialize)
        return m_RealDevice->SetScissorRect(rect);
    Write<kGfxCmd_SetScissorRect>(*m_CommandQueue, rect);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorEnabled = 0;
    if (!m_Serialize)
        return m_RealDevice->DisableScissor();
    Write<kGfxCmd_DisableScissor>(*m_CommandQueue);
}

// ---- Properties and programs ----

void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (!m_Serialize)
        return m_RealDevice->SetShaderPropertiesCopied(properties);
    const unsigned size = properties.GetSerializeSize();
    Write<kGfxCmd_SetShaderPropertiesCopied>(*m_CommandQueue, uint32_t(size));
    properties.SerializeTo(static_cast<uint8_t*>(gfxcmd::WritePieceBytes(*m_CommandQueue, size)));
}

void GfxDeviceClient::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    if (!m_Serialize)
        return m_RealDevice->SetShaderPropertiesShared(properties);
    // The sheet travels by reference: a shared sheet is never changed, and the reference added here
    // keeps it alive until the render thread has used it.
    const_cast<ShaderPropertySheet&>(properties).AddRef();
    Write<kGfxCmd_SetShaderPropertiesShared>(*m_CommandQueue, &properties);
}

static SubProgramResolver s_SubProgramResolver = nullptr;

void SetSubProgramResolver(SubProgramResolver resolver)
{
    s_SubProgramResolver = resolver;
}

SubProgramResolver GetSubProgramResolver()
{
    return s_SubProgramResolver;
}

void GfxDeviceClient::SetShadersMainThread(
    RavidoDev::SubProgram** programs, const ShaderPropertySheet* local, const ShaderPropertySheet* global)
{
    if (s_SubProgramResolver != nullptr)
    {
        // Mapped to programs and layouts here, the values are prepared on this thread as for
        // SetShaders, so the call records and replays.
        GpuProgram* gpuPrograms[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            if (programs != nullptr && programs[stage] != nullptr)
                s_SubProgramResolver(programs[stage], gpuPrograms[stage], params[stage]);
        }
        return SetShaders(gpuPrograms, params, local, global);
    }
    m_CurrentContext->shadersSet = true;
    if (!m_Serialize)
        return m_RealDevice->SetShadersMainThread(programs, local, global);
    // Without the shader layer's mapping nothing can be prepared.
    for (bool& active : m_CurrentContext->shadersActive)
        active = false;
    m_CurrentContext->recordFailed = true;
}

void GfxDeviceClient::DestroySubProgram(RavidoDev::SubProgram* program)
{
    if (!m_Serialize)
        return m_RealDevice->DestroySubProgram(program);
    MarkRecordFailed();
    Write<kGfxCmd_DestroySubProgram>(*m_CommandQueue, program);
}

void GfxDeviceClient::SetConstantBufferInfo(int id, int size)
{
    if (!m_Serialize)
        return m_RealDevice->SetConstantBufferInfo(id, size);
    Write<kGfxCmd_SetConstantBufferInfo>(*m_CommandQueue, int32_t(id), int32_t(size));
}

// ---- Frames, presentation, fences, ownership ----

PresentMode GfxDeviceClient::GetPresentMode()
{
    if (m_Threaded)
        return kPresentAfterDraw;
    return m_RealDevice != nullptr ? m_RealDevice->GetPresentMode() : kPresentBeforeUpdate;
}

void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (m_Serialize)
    {
        WaitForPendingPresent();
        Write<kGfxCmd_BeginFrame>(*m_CommandQueue);
    }
    else
        m_RealDevice->BeginFrame();
    if (m_RealDevice != nullptr)
        m_CurrentGPU = m_RealDevice->GetCurrentGPU();
}

void GfxDeviceClient::EndFrame()
{
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (!m_Serialize)
        return m_RealDevice->EndFrame();
    Write<kGfxCmd_EndFrame>(*m_CommandQueue);
}

void GfxDeviceClient::ResetBackBufferUsage()
{
    m_BackBufferColorRecord->usageState = ClientDeviceRenderSurface::kUsageNone;
    m_BackBufferDepthRecord->usageState = ClientDeviceRenderSurface::kUsageNone;
}

void GfxDeviceClient::PresentFrame(const ChannelAssigns* channels)
{
    ResetBackBufferUsage();
    if (!m_Serialize)
    {
        if (channels != nullptr)
            m_RealDevice->PresentFrame(channels);
        else
            m_RealDevice->PresentFrame();
        return;
    }
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentFrameID;
    GfxCmdPresentFrame present = {};
    present.signalPresent = wasPending ? 0 : 1;
    present.hasChannels = channels != nullptr ? 1 : 0;
    present.frameID = m_PresentFrameID;
    Write<kGfxCmd_PresentFrame>(*m_CommandQueue, present);
    if (channels != nullptr)
        gfxcmd::WritePiece(*m_CommandQueue, *channels);
    SubmitCommands();
}

bool GfxDeviceClient::IsValidState()
{
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    if (IsUnifiedGLRenderer(m_Renderer))
        ResetAllBuffers();
    GfxDevice::CommonReloadResources(1);
    const bool wasInsideFrame = m_InsideFrame;
    if (wasInsideFrame)
        EndFrame();
    AcquireThreadOwnership();
    const bool ok = m_RealDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    if (ok && wasInsideFrame)
        BeginFrame();
    return ok;
}

void GfxDeviceClient::ResetDynamicResources()
{
    if (GfxDevice* real = GetUncheckedRealGfxDevice())
        real->ResetDynamicResources();
}

void GfxDeviceClient::FinishRendering()
{
    if (!m_Serialize)
        return m_RealDevice->FinishRendering();
    if (RefuseWhileRecording("FinishRendering"))
        return;
    Write<kGfxCmd_FinishRendering>(*m_CommandQueue);
    SubmitCommands();
    WaitForSignal();
}

unsigned GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    Write<kGfxCmd_InsertCPUFence>(*m_CommandQueue);
    SubmitCommands();
    return ++m_CurrentCPUFence;
}

unsigned GfxDeviceClient::GetNextCPUFence()
{
    return m_Threaded ? m_CurrentCPUFence + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(unsigned fence)
{
    if (!m_Threaded)
        return;
    if (static_cast<int32_t>(fence - m_CurrentCPUFence) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    m_DeviceWorker->WaitOnCPUFence(fence);
}

void GfxDeviceClient::StartCPUFencesAt(uint32_t count)
{
    if (!m_Threaded)
        return;
    FinishRendering();
    m_CurrentCPUFence = count;
    m_DeviceWorker->SetCompletedCPUFences(count);
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (++m_ThreadOwnershipCount > 1)
        return;
    Write<kGfxCmd_AcquireThreadOwnership>(*m_Contexts[0].stream);
    m_Contexts[0].stream->WriteSubmitData();
    WaitForSignal();
    m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    m_Serialize = IsRecordingStream();
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (--m_ThreadOwnershipCount > 0)
        return;
    m_RealDevice->ReleaseThreadOwnership();
    m_Serialize = true;
    Write<kGfxCmd_ReleaseThreadOwnership>(*m_Contexts[0].stream);
    m_Contexts[0].stream->WriteSubmitData();
    WaitForSignal();
}

// ---- Immediate mode ----

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateVertex(x, y, z);
    Write<kGfxCmd_ImmediateVertex>(*m_CommandQueue, GfxCmdVector3 { x, y, z });
    SubmitCommands();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateNormal(x, y, z);
    Write<kGfxCmd_ImmediateNormal>(*m_CommandQueue, GfxCmdVector3 { x, y, z });
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateColor(r, g, b, a);
    Write<kGfxCmd_ImmediateColor>(*m_CommandQueue, ColorRGBAf(r, g, b, a));
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateTexCoordAll(x, y, z);
    Write<kGfxCmd_ImmediateTexCoordAll>(*m_CommandQueue, GfxCmdVector3 { x, y, z });
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateTexCoord(unit, x, y, z);
    Write<kGfxCmd_ImmediateTexCoord>(*m_CommandQueue, GfxCmdTexCoord { unit, x, y, z });
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType topology, const ChannelAssigns* channels)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateBegin(topology, channels);
    GfxCmdImmediateBegin begin = {};
    begin.topology = topology;
    begin.hasChannels = channels != nullptr ? 1 : 0;
    Write<kGfxCmd_ImmediateBegin>(*m_CommandQueue, begin);
    if (channels != nullptr)
        gfxcmd::WritePiece(*m_CommandQueue, *channels);
    SubmitCommands();
}

void GfxDeviceClient::ImmediateEnd()
{
    BeforeDrawCall();
    if (!m_Serialize)
        return m_RealDevice->ImmediateEnd();
    Write<kGfxCmd_ImmediateEnd>(*m_CommandQueue);
    SubmitCommands();
}

// ---- Readbacks ----

bool GfxDeviceClient::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (!m_Serialize)
        return m_RealDevice->CaptureScreenshot(left, bottom, width, height, rgba32);
    if (RefuseWhileRecording("CaptureScreenshot"))
        return false;
    uint8_t result = 0;
    Write<kGfxCmd_CaptureScreenshot>(
        *m_CommandQueue, GfxCmdCaptureScreenshot { left, bottom, width, height, rgba32, &result });
    SubmitCommands();
    WaitForSignal();
    return result != 0;
}

bool GfxDeviceClient::ReadbackImage(
    ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    if (!m_Serialize)
        return m_RealDevice->ReadbackImage(image, left, bottom, width, height, destX, destY);
    if (RefuseWhileRecording("ReadbackImage"))
        return false;
    uint8_t result = 0;
    Write<kGfxCmd_ReadbackImage>(
        *m_CommandQueue, GfxCmdReadbackImage { &image, left, bottom, width, height, destX, destY, &result });
    SubmitCommands();
    WaitForSignal();
    return result != 0;
}

// ---- Statistics ----

void GfxDeviceClient::ResetFrameStats()
{
    m_Stats.ResetClientStats();
    if (!m_Serialize)
        return m_RealDevice->ResetFrameStats();
    Write<kGfxCmd_ResetFrameStats>(*m_CommandQueue);
}

void GfxDeviceClient::BeginFrameStats()
{
    ResetBackBufferUsage();
    m_Stats.BeginFrameStats();
    if (!m_Serialize)
        return m_RealDevice->BeginFrameStats();
    Write<kGfxCmd_BeginFrameStats>(*m_CommandQueue);
}

void GfxDeviceClient::EndFrameStats()
{
    m_Stats.EndClientFrameStats();
    if (!m_Serialize)
        return m_RealDevice->EndFrameStats();
    Write<kGfxCmd_EndFrameStats>(*m_CommandQueue);
}

void GfxDeviceClient::SaveDrawStats()
{
    m_SavedStats.CopyClientStats(m_Stats);
    if (!m_Serialize)
        return m_RealDevice->SaveDrawStats();
    Write<kGfxCmd_SaveDrawStats>(*m_CommandQueue);
}

void GfxDeviceClient::RestoreDrawStats()
{
    m_Stats.CopyClientStats(m_SavedStats);
    if (!m_Serialize)
        return m_RealDevice->RestoreDrawStats();
    Write<kGfxCmd_RestoreDrawStats>(*m_CommandQueue);
}

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr)
            m_Stats.CopyAllDrawStats(m_RealDevice->GetFrameStats());
        return;
    }
    m_DeviceWorker->GetLastFrameStats(m_Stats);
    Write<kGfxCmd_SynchronizeStats>(*m_CommandQueue);
}

void GfxDeviceClient::AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned meshes)
{
    if (!m_Threaded)
        return m_RealDevice->AddStaticBatchStats(primitives, vertices, meshes);
    Write<kGfxCmd_AddStaticBatchStats>(*m_CommandQueue, GfxCmdAddStats { primitives, vertices, meshes });
}

void GfxDeviceClient::AddBatchingStats(int primitives, int vertices, int meshes)
{
    if (!m_Threaded)
        return m_RealDevice->AddBatchingStats(primitives, vertices, meshes);
    Write<kGfxCmd_AddBatchingStats>(
        *m_CommandQueue, GfxCmdAddStats { uint32_t(primitives), uint32_t(vertices), uint32_t(meshes) });
}

void GfxDeviceClient::AddSetPassStat()
{
    if (!m_Threaded)
        return m_RealDevice->AddSetPassStat();
    Write<kGfxCmd_AddSetPassStat>(*m_CommandQueue);
}

void GfxDeviceClient::ReleaseSharedMeshData(SharedMeshData* data)
{
    if (!m_Threaded)
        return m_RealDevice->ReleaseSharedMeshData(data);
    Write<kGfxCmd_ReleaseSharedMeshData>(*m_CommandQueue, data);
}

void GfxDeviceClient::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (!m_Threaded)
        return m_RealDevice->ReleaseSharedTextureData(data);
    Write<kGfxCmd_ReleaseSharedTextureData>(*m_CommandQueue, data);
}

void GfxDeviceClient::ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* header)
{
    if (!m_Threaded)
        return m_RealDevice->ReleaseAsyncCommandHeader(header);
    Write<kGfxCmd_ReleaseAsyncCommandHeader>(*m_CommandQueue, header);
}

// ---- Queries the real device answers on the calling thread ----

RenderTextureFormat GfxDeviceClient::GetDefaultRTFormat() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultRTFormat() : GfxDevice::GetDefaultRTFormat();
}

RenderTextureFormat GfxDeviceClient::GetDefaultHDRRTFormat() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultHDRRTFormat() : GfxDevice::GetDefaultHDRRTFormat();
}

int GfxDeviceClient::GetMultiGPUCount()
{
    return m_RealDevice != nullptr ? m_RealDevice->GetMultiGPUCount() : 1;
}

void GfxDeviceClient::CopyContextDataFrom(const GfxDevice* other)
{
    if (other == this || other == nullptr)
        return;
    m_BuiltinParamValues = other->GetBuiltinParamValues();
    for (RenderSurfaceHandle& color : m_ActiveRenderColorSurfaces)
        color.Reset();
    m_ActiveRenderDepthSurface.Reset();
    m_ActiveRenderTargetCount = 0;
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    return VELTO_NEW(ThreadedDynamicVBO, kMemGfxDevice)(*this);
}

// ---- Display lists ----

bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordDepth >= 1)
    {
        ErrorString("Display lists cannot be recorded inside a recording");
        return false;
    }
    m_IsRecording = true;
    DisplayListContext& previous = *m_CurrentContext;
    ++m_RecordDepth;
    m_CurrentContext = &m_Contexts[m_RecordDepth];
    memcpy(m_CurrentContext->shadersActive, previous.shadersActive, sizeof(previous.shadersActive));
    m_CurrentContext->shadersSet = false;
    m_CurrentContext->stencilRefWhenSkipped = 0;
    m_CommandQueue = m_CurrentContext->stream;
    m_Serialize = true;
    return true;
}

bool GfxDeviceClient::EndRecording(GfxDisplayList** list, const ShaderPropertySheet& properties)
{
    if (m_RecordDepth <= 0)
    {
        *list = nullptr;
        return false;
    }
    Write<kGfxCmd_EndRecording>(*m_CommandQueue);
    DisplayListContext& context = *m_CurrentContext;
    const bool failed = context.recordFailed;
    ThreadedDisplayList* recorded = VELTO_NEW(ThreadedDisplayList, kMemGfxDevice)(
        m_CommandQueue->GetBuffer(), static_cast<unsigned>(m_CommandQueue->GetCurrentSize()), context);
    context.Reset();
    --m_RecordDepth;
    m_IsRecording = m_RecordDepth != 0;
    m_Serialize = m_RecordDepth != 0 || (m_Threaded && m_ThreadOwnershipCount == 0);
    m_CurrentContext = &m_Contexts[m_RecordDepth];
    m_CommandQueue = m_CurrentContext->stream;
    recorded->CallOn(*this, properties);
    if (failed)
    {
        recorded->Release();
        *list = nullptr;
        return false;
    }
    *list = recorded;
    return true;
}
