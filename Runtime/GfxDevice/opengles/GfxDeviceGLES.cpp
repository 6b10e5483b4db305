#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/PluginInterface.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceTexturesGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GpuSkinningGLES.h"
#include "Runtime/GfxDevice/opengles/ReadbackGLES.h"
#include "Runtime/GfxDevice/opengles/ShaderCacheGLES.h"
#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <algorithm>

namespace
{
// The context handle that names the master context.
void* const kMasterContext = reinterpret_cast<void*>(1);

GfxDeviceRenderer RendererForLevel(GfxDeviceLevelGL level, GfxDeviceRenderer current)
{
    if (level == kGfxLevelES2)
        return kGfxRendererOpenGLES20;
    if (level >= kGfxLevelES3 && level <= kGfxLevelES31AEP)
        return kGfxRendererOpenGLES3x;
    if (level >= kGfxLevelCore32 && level <= kGfxLevelCore45)
        return kGfxRendererOpenGLCore;
    return current;
}

VertexStreamSource DefaultStreams(GfxDefaultVertexBufferType type, unsigned vertexCount)
{
    return GetRealGfxDevice().GetDefaultVertexBuffer(type, vertexCount);
}

void RecordRenderUse(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (DataBufferGLES* storage = static_cast<DrawBufferGLES*>(buffer)->GetStorage())
        storage->RecordRender();
}
} // namespace

GfxDeviceGLES::GfxDeviceGLES()
    : m_Context(nullptr)
    , m_WorldViewScratch(Matrix4x4f::kIdentity)
    , m_ContextCreated(false)
{
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_Context != nullptr)
    {
        if (m_Context->GetCurrent() == nullptr)
            m_Context->MakeCurrent(m_Api, kMasterContext);
        RaiseGraphicsDeviceEvent(m_Renderer, kVeltoGfxDeviceEventShutdown);
        CleanupSharedBuffers();
        m_State.constantBuffers.Clear();
        DeleteDynamicVBO();
        ReleaseComputeState();
        gles::CleanupTransformFeedbackShaders();
        ReleaseBufferManagerGLES();
        m_VertexDeclarations.Clear();
        if (GetGraphicsCaps().gles.hasSamplerObject)
        {
            for (unsigned& sampler : m_State.builtinSamplers)
            {
                if (sampler != 0)
                    m_Api.DeleteSampler(sampler);
                sampler = 0;
            }
        }
        VELTO_DELETE(m_Context, kMemGfxDevice);
        m_Context = nullptr;
    }
    ReleaseBackBufferRecords();
    if (m_ContextCreated)
        ContextGLES::Destroy();
    if (g_DeviceStateGLES == &m_State)
        g_DeviceStateGLES = nullptr;
    if (gGL == &m_Api)
        gGL = nullptr;
}

bool GfxDeviceGLES::Init(GfxDeviceLevelGL level)
{
    g_RequestedGLLevel = level;
    if (!ContextGLES::Create(level == kGfxLevelES2 ? 2 : 3))
        return false;
    m_ContextCreated = true;
    g_DeviceStateGLES = &m_State;
    m_Renderer = RendererForLevel(level, m_Renderer);

    m_Context = VELTO_NEW(GfxContextGLES, kMemGfxDevice)();
    m_Api.Init(*m_Context, level);
    m_State.api = &m_Api;
    gGL = &m_Api;
    SetGlslGpuProgramFactory(CreateGlslGpuProgramGLES);
    if (GetGraphicsCaps().gles.hasProgramBinaryCache)
        InitShaderCacheGLES();

    AllocBackBufferRecords();
    SetActiveContext(kMasterContext);
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    printf_console("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n",
        level >= kGfxLevelES2 && level <= kGfxLevelES31AEP ? " ES " : " ", caps.majorVersion, caps.minorVersion);

    InitCommonState();
    InvalidateState();
    m_IsThreadable = true;
    m_GlobalDepthBias[0] = 0.0f;
    m_GlobalDepthBias[1] = 0.0f;
    RaiseGraphicsDeviceEvent(m_Renderer, kVeltoGfxDeviceEventInitialize);
    return true;
}

void GfxDeviceGLES::InitCommonState()
{
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = 0;
    m_State.renderStates.defaultDepthState = gles::CreateDepthState(m_State.renderStates, depth);
    GfxBlendState blend;
    blend.renderTargetWriteMask = 0;
    m_State.renderStates.defaultBlendState = gles::CreateBlendState(m_State.renderStates, blend);
    gles::InvalidatePipelineStates(*m_Context, m_State);
    for (unsigned& sampler : m_State.builtinSamplers)
        sampler = 0;
}

// The back-buffer handles callers keep are the device's own records, not those of a context's
// framebuffer manager: they stay valid across context switches, each switch copies the current
// context's description into them, and the manager puts its own record in place of any surface
// that carries the back-buffer flag.
void GfxDeviceGLES::AllocBackBufferRecords()
{
    if (m_BackBufferColor == nullptr)
        m_BackBufferColor = AllocRenderSurface(true);
    if (m_BackBufferDepth == nullptr)
        m_BackBufferDepth = AllocRenderSurface(false);
    m_BackBufferColor->backBuffer = 1;
    m_BackBufferDepth->backBuffer = 1;
}

void GfxDeviceGLES::ReleaseBackBufferRecords()
{
    for (RenderSurfaceBase** record : { &m_BackBufferColor, &m_BackBufferDepth })
    {
        if (*record != nullptr)
            DeallocRenderSurface(*record);
        *record = nullptr;
    }
}

GfxFramebufferGLES& GfxDeviceGLES::GetFramebuffer()
{
    return m_Context->GetFramebuffer();
}

GfxFramebufferGLES& GetFramebufferGLES()
{
    return static_cast<GfxDeviceGLES&>(GetRealGfxDevice()).GetFramebuffer();
}

// Life.

void GfxDeviceGLES::InvalidateState()
{
    GfxThreadableDevice::InvalidateState();
    m_State.transformState.dirtyFlags = TransformStateGLES::kAllDirty;
    gles::Invalidate(*m_Context, m_State);
    ApplyBackfaceMode();
    GetFramebuffer().InvalidateActiveFramebufferState();
}

void GfxDeviceGLES::BeforePluginRender()
{
    GetFramebuffer().Prepare();
}

void GfxDeviceGLES::AfterPluginRender()
{
    InvalidateState();
}

int GfxDeviceGLES::GetDeviceLevel() const
{
    return GetGraphicsCaps().gles.featureLevel;
}

void GfxDeviceGLES::Clear(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    GetFramebuffer().Clear(clearFlags, color, depth, static_cast<int>(stencil));
}

void GfxDeviceGLES::SetInvertProjectionMatrix(bool enable)
{
    (void)enable;
}

void GfxDeviceGLES::RenderTargetBarrier()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent && m_Api.glBlendBarrier != nullptr)
        m_Api.glBlendBarrier();
}

// State objects.

DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return const_cast<DeviceBlendStateGLES*>(gles::CreateBlendState(m_State.renderStates, state));
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return const_cast<DeviceDepthStateGLES*>(gles::CreateDepthState(m_State.renderStates, state));
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return const_cast<DeviceStencilStateGLES*>(gles::CreateStencilState(m_State.renderStates, state));
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return const_cast<DeviceRasterStateGLES*>(gles::CreateRasterState(m_State.renderStates, state));
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    gles::SetBlendState(m_State.renderStates, m_Api, static_cast<const DeviceBlendStateGLES*>(state));
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    gles::SetRasterState(m_State.renderStates, m_Api, static_cast<const DeviceRasterStateGLES*>(state));
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    gles::SetDepthState(m_State.renderStates, m_Api, static_cast<const DeviceDepthStateGLES*>(state));
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    gles::SetStencilState(m_State.renderStates, m_Api, static_cast<const DeviceStencilStateGLES*>(state), stencilRef);
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_State.requestedSRGBWrite = enable;
    UpdateSRGBWrite();
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasSRGBReadWrite && caps.gles.hasFramebufferSRGBEnable && m_State.requestedSRGBWrite;
}

void GfxDeviceGLES::UpdateSRGBWrite()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasSRGBReadWrite)
        return;
    bool wanted = m_State.requestedSRGBWrite;
    if (caps.srgbWriteFollowsTarget && m_State.targetsAreNotSRGB > 0)
        wanted = false;
    if (static_cast<int>(wanted) == m_State.appliedSRGBWrite)
        return;
    if (caps.gles.hasFramebufferSRGBEnable)
    {
        if (wanted)
            m_Api.Enable(gl::kFramebufferSRGB);
        else
            m_Api.Disable(gl::kFramebufferSRGB);
    }
    m_State.appliedSRGBWrite = wanted ? 1 : 0;
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (m_UserBackfaceMode == enable)
        return;
    m_UserBackfaceMode = enable;
    ApplyBackfaceMode();
}

void GfxDeviceGLES::SetBackfaceMode(bool backface)
{
    if (m_State.appBackfaceMode == backface)
        return;
    m_State.appBackfaceMode = backface;
    ApplyBackfaceMode();
}

void GfxDeviceGLES::ApplyBackfaceMode()
{
    m_Api.glFrontFace(m_State.appBackfaceMode != m_UserBackfaceMode ? GL_CCW : GL_CW);
}

void GfxDeviceGLES::SetForceCullMode(CullMode mode)
{
    m_ForcedCullMode = mode;
    gles::SetForceCullMode(m_State.renderStates, m_Api, mode);
}

void GfxDeviceGLES::SetWireframe(bool wire)
{
    (void)wire;
}

bool GfxDeviceGLES::GetWireframe() const
{
    return false;
}

// Transforms.

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_State.transformState.worldMatrix = matrix;
    m_State.transformState.dirtyFlags |= TransformStateGLES::kWorldDirty;
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    TransformStateGLES& transform = m_State.transformState;
    transform.dirtyFlags |= TransformStateGLES::kWorldDirty | TransformStateGLES::kViewDirty;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, matrix);
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(&m_BuiltinParamValues.GetMatrixParam(kShaderMatProj), &matrix, &viewProjection);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, viewProjection);
    transform.worldMatrix.SetIdentity();
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_State.transformState.projectionMatrix = matrix;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, matrix);
    m_State.transformState.dirtyFlags |= TransformStateGLES::kProjectionDirty;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix() const
{
    TransformStateGLES& transform = const_cast<TransformStateGLES&>(m_State.transformState);
    if (transform.dirtyFlags & (TransformStateGLES::kWorldDirty | TransformStateGLES::kViewDirty))
    {
        MultiplyMatrices4x4(
            &m_BuiltinParamValues.GetMatrixParam(kShaderMatView), &transform.worldMatrix, &transform.worldViewMatrix);
        transform.dirtyFlags &= ~(TransformStateGLES::kWorldDirty | TransformStateGLES::kViewDirty);
    }
    return transform.worldViewMatrix;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldMatrix() const
{
    return m_State.transformState.worldMatrix;
}

const Matrix4x4f& GfxDeviceGLES::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatView);
}

const Matrix4x4f& GfxDeviceGLES::GetProjectionMatrix() const
{
    return m_State.transformState.projectionMatrix;
}

const Matrix4x4f& GfxDeviceGLES::GetDeviceProjectionMatrix() const
{
    return GetProjectionMatrix();
}

// Viewport and scissor.

void GfxDeviceGLES::SetViewport(const RectT<int>& rect)
{
    m_State.viewport = rect;
    GetFramebuffer().SetViewport(rect);
}

RectT<int> GfxDeviceGLES::GetViewport() const
{
    return m_State.viewport;
}

void GfxDeviceGLES::SetScissorRect(const RectT<int>& rect)
{
    if (!m_State.scissorEnabled)
    {
        m_Api.Enable(gl::kScissorTest);
        m_State.scissorEnabled = true;
    }
    m_State.scissorRect = rect;
    GetFramebuffer().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_State.scissorEnabled)
        return;
    m_Api.Disable(gl::kScissorTest);
    m_State.scissorEnabled = false;
}

bool GfxDeviceGLES::IsScissorEnabled() const
{
    return m_State.scissorEnabled;
}

RectT<int> GfxDeviceGLES::GetScissorRect() const
{
    return m_State.scissorRect;
}

// Textures and properties.

void GfxDeviceGLES::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    (void)stage;
    gles::SetTextures(m_State, count, textures);
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
    TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace,
    ShadowSamplingMode shadowSampling)
{
    (void)colorSpace;
    gles::SetTextureParams(m_State, texture, dimension, filter, wrap, anisoLevel, mipBias, hasMipMaps, shadowSampling);
}

void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (m_State.activeProgram == nullptr || m_State.activeProgramParams == nullptr)
        return;
    GpuParameterBuffer buffer;
    m_State.activeProgramParams->PrepareOverridingValues(properties, buffer);
    m_State.activeProgram->ApplyGpuProgramGLES(*m_State.activeProgramParams, buffer.data());
}

bool GfxDeviceGLES::IsShaderActive(ShaderType stage) const
{
    return m_State.activeProgram != nullptr && m_State.activeProgram->HasShaderStage(stage);
}

void GfxDeviceGLES::DestroySubProgram(RavidoDev::SubProgram* program)
{
    // Sub-programs belong to the shader layer, which frees them itself on this device.
    (void)program;
}

void GfxDeviceGLES::DestroyGpuProgram(const GpuProgram* program)
{
    if (program != nullptr && program == m_State.activeProgram)
    {
        m_State.activeProgram = nullptr;
        m_State.activeProgramParams = nullptr;
        m_State.activeUniformCache = nullptr;
    }
    GfxThreadableDevice::DestroyGpuProgram(program);
}

void GfxDeviceGLES::SetConstantBufferInfo(int id, int size)
{
    m_State.constantBuffers.SetCBInfo(id, size);
}

void GfxDeviceGLES::SetShadersThreadable(
    GpuProgram** programs, const GpuProgramParameters** params, const uint8_t* const* buffers)
{
    GlslGpuProgramGLES* program = static_cast<GlslGpuProgramGLES*>(programs[kShaderVertex]);
    if (program == nullptr || program->GetProgramType() != GlslGpuProgramGLES::kProgramTypeGLSL)
    {
        m_State.activeProgram = nullptr;
        m_State.activeProgramParams = nullptr;
        m_State.activeUniformCache = nullptr;
        return;
    }
    m_State.activeProgram = program;
    m_State.activeProgramParams = params[kShaderVertex];
    m_State.activeUniformCache = &program->GetUniformCache();
    if (m_State.activeProgramParams != nullptr && buffers[kShaderVertex] != nullptr)
        program->ApplyGpuProgramGLES(*m_State.activeProgramParams, buffers[kShaderVertex]);
    else
        gles::UseGLSLProgram(m_State, program->GetGLProgram(), program->UsesPatches(), program->GetPatchVertices());
}

// Buffers.

GfxBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    DrawBufferGLES* buffer = VELTO_NEW(DrawBufferGLES, kMemGfxDevice)(kGfxBufferTargetIndex);
    OnCreateBuffer(buffer);
    return buffer;
}

GfxBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    DrawBufferGLES* buffer = VELTO_NEW(DrawBufferGLES, kMemGfxDevice)(kGfxBufferTargetVertex);
    OnCreateBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(
    GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned size, const void* data, unsigned flags)
{
    (void)flags;
    static_cast<DrawBufferGLES*>(buffer)->Update(mode, label, size, data);
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, unsigned offset, unsigned size)
{
    return static_cast<DrawBufferGLES*>(buffer)->BeginWrite(offset, size);
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, unsigned bytesWritten)
{
    static_cast<DrawBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    OnDeleteBuffer(buffer);
    DrawBufferGLES* drawBuffer = static_cast<DrawBufferGLES*>(buffer);
    VELTO_DELETE(drawBuffer, kMemGfxDevice);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_VertexDeclarations.GetVertexDecl(channels);
}

// Drawing.

void GfxDeviceGLES::UploadBuiltinMatrices(uint32_t dirty)
{
    const GpuProgramParameters* params = m_State.activeProgramParams;
    if (params == nullptr || dirty == 0)
        return;
    const BuiltinShaderParamIndices& indices = params->GetBuiltinParams();
    const TransformStateGLES& transform = m_State.transformState;
    const bool worldOrView = (dirty & (TransformStateGLES::kWorldDirty | TransformStateGLES::kViewDirty)) != 0;
    const bool world = (dirty & TransformStateGLES::kWorldDirty) != 0;
    for (int which = 0; which < kShaderInstanceMatrixCount; ++which)
    {
        const BuiltinShaderParamIndices::MatrixParamData& data = indices.mat[which];
        if (data.gpuIndex < 0)
            continue;
        Matrix4x4f value;
        switch (which)
        {
        case kShaderInstanceMatMVP:
            MultiplyMatrices4x4(&transform.projectionMatrix, &transform.worldViewMatrix, &value);
            break;
        case kShaderInstanceMatMV:
            if (!worldOrView)
                continue;
            value = transform.worldViewMatrix;
            break;
        case kShaderInstanceMatTransMV:
            if (!worldOrView)
                continue;
            value = transform.worldViewMatrix;
            value.Transpose();
            break;
        case kShaderInstanceMatInvTransMV:
            if (!worldOrView)
                continue;
            Matrix4x4f::Invert_General3D(transform.worldViewMatrix, value);
            value.Transpose();
            break;
        case kShaderInstanceMatM:
            if (!world)
                continue;
            value = transform.worldMatrix;
            break;
        default:
            if (!world)
                continue;
            Matrix4x4f::Invert_General3D(transform.worldMatrix, value);
            break;
        }
        if (data.cbKey == 0)
        {
            m_Api.glUniformMatrix4fv(data.gpuIndex, 1, GL_FALSE, value.GetPtr());
            continue;
        }
        // A matrix in a uniform block goes into that block's copy, at its offset.
        for (const GpuProgramParameters::ConstantBuffer& buffer : params->GetConstantBuffers())
        {
            if ((buffer.name.index | (buffer.size << 16)) != data.cbKey)
                continue;
            const int bound = m_State.constantBuffers.FindAndBindCB(buffer.name.index, buffer.bindIndex, buffer.size);
            if (bound >= 0 && data.gpuIndex + 64 <= buffer.size)
                m_State.constantBuffers.SetCBConstant(bound, data.gpuIndex, value.GetPtr(), 64);
            break;
        }
    }
}

void GfxDeviceGLES::BeforeDrawCall()
{
    GetFramebuffer().Prepare();
    TransformStateGLES& transform = m_State.transformState;
    const uint32_t dirty = transform.dirtyFlags;
    if (dirty & (TransformStateGLES::kWorldDirty | TransformStateGLES::kViewDirty))
    {
        MultiplyMatrices4x4(
            &m_BuiltinParamValues.GetMatrixParam(kShaderMatView), &transform.worldMatrix, &transform.worldViewMatrix);
        transform.dirtyFlags &= ~(TransformStateGLES::kWorldDirty | TransformStateGLES::kViewDirty);
    }
    UploadBuiltinMatrices(dirty);
    m_State.constantBuffers.UpdateBuffers();
    if (GetGraphicsCaps().hasComputeShaders)
        BindRandomWriteTargets();
}

void GfxDeviceGLES::SetupVertexState(const ChannelAssigns& channels, VertexDeclaration* declaration,
    const VertexStreamSource* streams, int streamCount, int baseVertex, unsigned vertexCount)
{
    SetVertexStateGLES(channels, *static_cast<VertexDeclarationGLES*>(declaration), streams, baseVertex, streamCount,
        vertexCount, DefaultStreams);
}

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
    const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels)
{
    if (declaration == nullptr)
        return;
    unsigned maxVertices = 0;
    for (int i = 0; i < rangeCount; ++i)
        maxVertices = std::max(maxVertices, ranges[i].vertexCount);
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (caps.hasDrawBaseVertex)
        SetupVertexState(channels, declaration, streams, streamCount, 0, maxVertices);
    BeforeDrawCall();

    const GlslGpuProgramGLES* program = m_State.activeProgram;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        if (!caps.hasDrawBaseVertex && (i == 0 || range.baseVertex != ranges[i - 1].baseVertex))
            SetupVertexState(
                channels, declaration, streams, streamCount, static_cast<int>(range.baseVertex), maxVertices);
        if (program != nullptr && program->HasShaderStage(kShaderGeometry)
            && program->GetGeometryInputTopology() != range.topology)
        {
            const std::string message
                = "The given primitive topology does not match with the topology expected by the geometry shader";
            if (m_LoggedTopologyErrors.insert(message).second)
                ErrorString(message.c_str());
        }
        const bool points = range.topology == kPrimitivePoints && caps.hasProgramPointSizeEnable;
        if (points)
            m_Api.Enable(gl::kProgramPointSize);
        int count;
        if (indexBuffer != nullptr)
        {
            DataBufferGLES* storage = static_cast<DrawBufferGLES*>(indexBuffer)->GetStorage();
            m_Api.BindElementArrayBuffer(storage != nullptr ? storage->GetBuffer() : 0);
            m_Api.DrawElements(range.topology,
                reinterpret_cast<const void*>(static_cast<uintptr_t>(range.firstIndexByte)),
                static_cast<int>(range.indexCount), caps.hasDrawBaseVertex ? static_cast<int>(range.baseVertex) : 0,
                static_cast<int>(range.instanceCount));
            count = static_cast<int>(range.indexCount);
        }
        else
        {
            m_Api.DrawArrays(range.topology, static_cast<int>(range.firstVertex), static_cast<int>(range.vertexCount),
                static_cast<int>(range.instanceCount));
            count = static_cast<int>(range.vertexCount);
        }
        if (points)
            m_Api.Disable(gl::kProgramPointSize);
        if (m_Stats.IsEnabled())
        {
            m_Stats.AddDrawCall(GetPrimitiveCount(count, range.topology), static_cast<int>(range.vertexCount));
            if (i == 0)
                m_Stats.AddBatch();
        }
    }

    RecordRenderUse(indexBuffer);
    m_State.constantBuffers.RecordRender();
    for (int i = 0; i < streamCount; ++i)
        RecordRenderUse(streams[i].buffer);
}

// Render targets.

void GfxDeviceGLES::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    GfxFramebufferGLES& framebuffer = GetFramebuffer();
    const GLESRenderTargetSetup requested(setup);
    const GLESRenderTargetSetup current(framebuffer.GetPendingSetup());
    if (requested == current && (setup.flags & 16) == 0)
        return;
    m_Stats.AddRenderTextureChange();
    framebuffer.Activate(setup);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.srgbWriteFollowsTarget)
    {
        bool anySRGB = false;
        for (int i = 0; i < setup.colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
        {
            if (setup.color[i].object != nullptr && (setup.color[i].object->flags & RenderSurfaceGLES::kFlagSRGB))
                anySRGB = true;
        }
        const RenderSurfaceBase* first = setup.color[0].object;
        m_State.targetsAreNotSRGB = !anySRGB && first != nullptr && !first->backBuffer ? 1 : 0;
        UpdateSRGBWrite();
    }
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (!source.IsValid() || !destination.IsValid() || !source.object->colorSurface
        || !destination.object->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    RenderSurfaceGLES* from = static_cast<RenderSurfaceGLES*>(source.object);
    RenderSurfaceGLES* to = static_cast<RenderSurfaceGLES*>(destination.object);
    NativeTextureGLES* native = TextureIdMapGLES_Query(to->textureID);
    if (from->renderbuffer == 0 || native == nullptr || native->texture == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    m_Barriers.Immediate(m_Api, native->imageWriteTime, gl::kBarrierFramebuffer);
    GetFramebuffer().Prepare();
    const unsigned drawBinding = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    gles::ReadbackResolveMSAA(GetFramebuffer(), m_Api, to, from);
    // Later draws go on into the current target.
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, drawBinding);
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    (void)color;
    if (!depth.IsValid())
        return;
    RenderSurfaceGLES* to = static_cast<RenderSurfaceGLES*>(depth.object);
    if (NativeTextureGLES* native = TextureIdMapGLES_Query(to->textureID))
        m_Barriers.Immediate(m_Api, native->imageWriteTime, gl::kBarrierFramebuffer);
    GetFramebuffer().Prepare();
    gles::ReadbackDepthIntoRenderTexture(GetFramebuffer(), m_Api, to);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& surface)
{
    if (!surface.IsValid())
        return;
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    const GfxRenderTargetSetup& pending = GetFramebuffer().GetPendingSetup();
    bool bound = pending.depth.object == surface.object;
    for (int i = 0; i < pending.colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
        bound = bound || pending.color[i].object == surface.object;
    surface.object->storeAction = caps.hasInvalidateFramebuffer && bound ? 1 : 0;
    surface.object->loadAction = caps.isPowerVR || caps.isMali || caps.isAdreno ? 2 : 0;
}

// The targets last asked for: the framebuffer binds them only before the next draw or clear, and
// callers between the two (the render textures asking which one is active) mean the asked ones.
RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    return m_Context->GetFramebuffer().GetPendingSetup().color[index];
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return m_Context->GetFramebuffer().GetPendingSetup().depth;
}

int GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    return m_Context->GetFramebuffer().GetPendingSetup().colorCount;
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxThreadableDevice::SetBackBufferColorDepthSurface(color, depth);
}

size_t GfxDeviceGLES::RenderSurfaceStructMemorySize(bool colorSurface)
{
    (void)colorSurface;
    return sizeof(RenderSurfaceGLES);
}

bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format)
{
    RenderSurfaceGLES* gles = static_cast<RenderSurfaceGLES*>(surface);
    const TextureColorSpace space
        = (surface->flags & RenderSurfaceGLES::kFlagSRGB) ? kTexColorSpaceSRGB : kTexColorSpaceLinear;
    return gles::CreateColorRenderSurface(&m_Api, gles, m_Api.translate->GetFormatForRenderTexture(format, space));
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format)
{
    RenderSurfaceGLES* gles = static_cast<RenderSurfaceGLES*>(surface);
    return gles::CreateDepthRenderSurface(&m_Api, gles, m_Api.translate->GetFormat(format));
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    GetFramebuffer().ReleaseFramebuffer(surface, m_Context);
}

void GfxDeviceGLES::SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned keepFlags)
{
    (void)surface;
    (void)flags;
    (void)keepFlags;
}

// Native textures and uploads.

void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dimension)
{
    gles::RegisterNativeTexture(texture, static_cast<unsigned>(nativeTexture), dimension);
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    gles::UnregisterNativeTexture(texture);
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize,
    int width, int height, TextureFormat format, int mipCount, unsigned uploadFlags, TextureUsageMode usage,
    TextureColorSpace colorSpace)
{
    (void)dataSize;
    NativeTextureGLES* record = TextureIdMapGLES_QueryOrCreate(&m_Api, dimension, texture);
    gles::UploadTexture(&m_Api, record->texture, kTexDim2D, format, data, 0, width, height, 1, mipCount, uploadFlags,
        colorSpace, usage);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
    int y, int width, int height, TextureFormat format, TextureColorSpace colorSpace)
{
    (void)dataSize;
    NativeTextureGLES* record = TextureIdMapGLES_QueryOrCreate(&m_Api, kTexDim2D, texture);
    gles::UploadTexture2DSubData(&m_Api, record->texture, format, data, mipLevel, x, y, width, height, colorSpace);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
    TextureFormat format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace)
{
    (void)dataSize;
    NativeTextureGLES* record = TextureIdMapGLES_QueryOrCreate(&m_Api, kTexDimCUBE, texture);
    gles::UploadTexture(&m_Api, record->texture, kTexDimCUBE, format, data, faceDataSize, size, size, 1, mipCount,
        uploadFlags, colorSpace, kTexUsageNone);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
    int depth, TextureFormat format, int mipCount, unsigned uploadFlags)
{
    (void)dataSize;
    NativeTextureGLES* record = TextureIdMapGLES_QueryOrCreate(&m_Api, kTexDim3D, texture);
    gles::UploadTexture(&m_Api, record->texture, kTexDim3D, format, data, 0, width, height, depth, mipCount,
        uploadFlags, kTexColorSpaceLinear, kTexUsageNone);
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    gles::DeleteTexture(m_State, texture);
}

intptr_t GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    return gles::GetNativeTexturePointer(texture);
}

SparseTextureInfo GfxDeviceGLES::CreateSparseTexture(
    TextureID texture, int width, int height, TextureFormat format, int mipCount, TextureColorSpace colorSpace)
{
    return gles::CreateSparseTextureGLES(
        texture, width, height, m_Api.translate->GetFormat(format, colorSpace), mipCount);
}

void GfxDeviceGLES::UploadSparseTextureTile(
    TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int, int)
{
    gles::UploadSparseTextureTileGLES(texture, tileX, tileY, mip, data);
}

// Frames.

PresentMode GfxDeviceGLES::GetPresentMode()
{
    return kPresentBeforeUpdate;
}

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    GfxFramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.GetDefaultColor()->loadAction = 2;
    framebuffer.GetDefaultDepth()->loadAction = 2;
    if (m_BackBufferColor != nullptr)
        m_BackBufferColor->loadAction = 2;
    if (m_BackBufferDepth != nullptr)
        m_BackBufferDepth->loadAction = 2;
    framebuffer.Activate(GfxFramebufferGLES::kDefault, true);
}

void GfxDeviceGLES::EndFrame()
{
    GetFramebuffer().TryInvalidateDefaultFramebufferDepth();
    GetBufferManagerGLES().AdvanceFrame();
    m_InsideFrame = false;
}

void GfxDeviceGLES::PresentFrame()
{
    ContextGLES::Present();
}

bool GfxDeviceGLES::IsValidState()
{
    return ContextGLES::IsValid();
}

bool GfxDeviceGLES::HandleInvalidState()
{
    bool reload = false;
    if (!ContextGLES::HandleInvalidState(&reload))
        return false;
    if (reload)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::FinishRendering()
{
    m_Api.glFinish();
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    ContextGLES::Acquire();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    m_Api.Submit(gl::kSubmitFlush);
    ContextGLES::Release();
}

// Readbacks.

bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    GetFramebuffer().Prepare();
    if (m_Api.glGetError != nullptr)
    {
        while (m_Api.glGetError() != GL_NO_ERROR)
        {
        }
    }
    m_Api.BindFramebuffer(gl::kReadFramebuffer, m_Api.GetFramebufferBinding(gl::kDrawFramebuffer));
    m_Api.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    // A read the driver refused leaves the pixels unwritten: say so rather than hand them out.
    return m_Api.glGetError == nullptr || m_Api.glGetError() == GL_NO_ERROR;
}

bool GfxDeviceGLES::ReadbackImage(
    ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    GetFramebuffer().Prepare();
    return gles::ReadbackImage(GetFramebuffer(), m_Api, image, left, bottom, width, height, destX, destY);
}

void GfxDeviceGLES::GrabIntoRenderTexture(
    RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    (void)depth;
    if (!color.IsValid() || color.object->backBuffer)
        return;
    GetFramebuffer().Prepare();
    gles::GrabIntoRenderTexture(
        GetFramebuffer(), *this, static_cast<RenderSurfaceGLES*>(color.object), x, y, width, height);
}

void GfxDeviceGLES::SetActiveContext(void* context)
{
    m_Context->MakeCurrent(m_Api, context);
    gles::Invalidate(*m_Context, m_State);
    gles::ProcessPendingMipGens();
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    GetFramebuffer().ActiveContextChanged(&color, &depth);
    GfxThreadableDevice::SetBackBufferColorDepthSurface(color, depth);
}

void GfxDeviceGLES::ReloadResources()
{
    // The skinning programs went with the context; they are built again on first use.
    gles::CleanupTransformFeedbackShaders();
    GetBufferManagerGLES().InvalidateAll();
    ResetAllBuffers();
    CommonReloadResources(7);
    m_Context->Invalidate(m_Api);
    InvalidateState();
}

RenderTextureFormat GfxDeviceGLES::GetDefaultRTFormat() const
{
    return GetGraphicsCaps().gles.framebufferColorFormat;
}

RenderTextureFormat GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.supportsRenderTextureFormat[2] ? 2 : caps.gles.framebufferColorFormat;
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    if (GetGraphicsCaps().gles.useMappedDynamicBuffers)
        return VELTO_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, kGfxBufferModeCircular, 1048576, 65536);
    return VELTO_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, kGfxBufferModeDynamic, 0, 0);
}

void GfxDeviceGLES::SetStereoTarget(StereoscopicEye eye)
{
    // Without draw-buffer selection there is one back buffer to draw to.
    if (!GetGraphicsCaps().gles.hasDrawBuffers)
        return;
    // GL_BACK_LEFT and GL_BACK_RIGHT of the desktop headers.
    const unsigned buffer = eye == kStereoscopicEyeLeft ? 0x402u : 0x403u;
    m_Api.BindFramebufferDrawBuffers(GetFramebuffer().GetCurrentFramebufferName(), 1, &buffer);
}

void GfxDeviceGLES::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    BeforeDrawCall();
    m_Api.DrawArrays(topology, 0, vertexCount, instanceCount);
}

unsigned GfxDeviceGLES::GetCurrentTargetAA() const
{
    return m_Context->GetFramebuffer().GetSamplesCount();
}

int GfxDeviceGLES::ActivateDisplay(unsigned display)
{
    (void)display;
    return 0;
}

int GfxDeviceGLES::SetDisplayTarget(unsigned display)
{
    (void)display;
    return 0;
}

void GfxDeviceGLES::SetAntiAliasFlag(bool enable)
{
    if (!GetGraphicsCaps().gles.hasPolygonMode)
        return;
    if (enable)
        m_Api.Enable(gl::kLineSmooth);
    else
        m_Api.Disable(gl::kLineSmooth);
}

GfxDevice* CreateGLESGfxDevice(GfxDeviceRenderer renderer, bool flag)
{
    (void)renderer;
    (void)flag;
    GfxDeviceGLES* device = VELTO_NEW(GfxDeviceGLES, kMemGfxDevice)();
    if (!device->Init(kGfxLevelES2))
    {
        VELTO_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

void InstallGLESGfxDeviceFactory()
{
    GetGfxDeviceSetupHooks().createRealDevice = CreateGLESGfxDevice;
}

namespace
{
void InstallFactoryStep(void*)
{
    InstallGLESGfxDeviceFactory();
}

// The device set-up creates this device for the unified GL renderers from start-up on.
RegisterRuntimeInitializeAndCleanup s_GLESDeviceFactory(InstallFactoryStep, nullptr);
} // namespace
