#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/Batching/PassSelection.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/Culling/SceneCullingRenderer.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Camera/RenderLoops/ShadowCasterDrawing.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>

namespace
{
// Puts the device's wireframe mode back on every way out of a frame.
class WireframeModeGuard
{
public:
    WireframeModeGuard()
        : m_Wireframe(GetGfxDevice().GetWireframe())
    {
    }
    ~WireframeModeGuard()
    {
        GfxDevice& device = GetGfxDevice();
        if (device.GetWireframe() != m_Wireframe)
            device.SetWireframe(m_Wireframe);
    }
    WireframeModeGuard(const WireframeModeGuard&) = delete;
    WireframeModeGuard& operator=(const WireframeModeGuard&) = delete;

private:
    bool m_Wireframe;
};

Velto::Material* ResolveSlotMaterial(const BaseRenderer& renderer, int slot)
{
    const PPtr<Velto::Material> reference = renderer.GetMaterial(slot);
    Velto::Material* material = reference.IsNull() ? nullptr : static_cast<Velto::Material*>(reference);
    return material != nullptr ? material : Velto::Material::GetDefault();
}

int RenderQueueOfSlot(const Velto::Material& material, Shader* replacement, int subShaderIndex)
{
    if (material.GetCustomRenderQueue() >= 0)
        return material.GetCustomRenderQueue();
    if (replacement == nullptr)
        return material.GetActualRenderQueue();
    const RavidoDev::IntShader* runtime = replacement->GetRuntimeShader();
    return runtime != nullptr ? runtime->GetRenderQueue(subShaderIndex) : 0;
}

void AddVisibleNode(RenderLoop& loop, VisibleNode& node, Shader* replacement, int tagId)
{
    BaseRenderer& renderer = *node.renderer;
    if (renderer.GetShadowCastingMode() == kShadowCastingShadowsOnly)
        return;
    RenderLoopContext& context = loop.GetContext();
    const Vector3f center = node.transform.worldAABB.GetCenter();
    const float z = context.worldToCamera.MultiplyPoint3(center).z;
    const float fudge = renderer.GetSortingFudge();
    const float sortDistance = (context.sortOrthographic ? z : -SqrMagnitude(center - context.cameraPosition)) - fudge;
    const int materialCount = renderer.GetMaterialCount();
    for (int slot = 0; slot < materialCount; ++slot)
    {
        Velto::Material* material = ResolveSlotMaterial(renderer, slot);
        if (material == nullptr)
            continue;
        Shader* shader = material->GetShader();
        int subShaderIndex = -1;
        if (replacement != nullptr)
        {
            subShaderIndex = CalculateSubShaderIndexToUse(shader, replacement, tagId, material->GetOverrideTag(tagId));
            if (subShaderIndex < 0)
                continue;
        }
        const int queue = RenderQueueOfSlot(*material, replacement, subShaderIndex);
        dynamic_array<RenderObjectData>& list
            = queue <= kOpaqueQueueEnd - 1 ? loop.GetOpaqueObjects() : loop.GetTransparentObjects();
        RenderObjectData& entry = list.push_back();
        entry.material = material;
        entry.queue = static_cast<int16_t>(queue);
        entry.subsetIndex = static_cast<uint16_t>(renderer.GetSubsetIndex(slot));
        entry.subShaderIndex = static_cast<int16_t>(subShaderIndex);
        entry.oddNegativeScale = (node.transform.transformType & kOddNegativeScaleTransform) != 0 ? 1 : 0;
        entry.materialIndex = static_cast<uint16_t>(slot);
        entry.lightmapIndices[0] = renderer.GetLightmapIndexRaw(kStaticLightmap);
        entry.lightmapIndices[1] = renderer.GetLightmapIndexRaw(kDynamicLightmap);
        entry.staticBatchIndex = renderer.GetStaticBatchIndex();
        entry.sortDistance = sortDistance;
        entry.viewDepth = -z;
        entry.visibleNode = &node;
        entry.shader = replacement != nullptr ? replacement : shader;
        entry.distanceSortPriority = static_cast<int16_t>(renderer.GetDistanceSortPriority());
        entry.layeringData = renderer.GetSortingKey();
    }
}

void RenderSceneThroughLoop(Camera& camera, CullResults& results, ShaderPassContext& context)
{
    DoRenderLoop(camera.GetRenderLoop(), camera.CalculateRenderingPath(), results, context, false);
    CleanupAfterRenderLoop(camera.GetRenderLoop());
}

void RenderSceneDepthThroughPass(Camera&, CullResults& results, ShaderPassContext& context)
{
    ShaderReplaceData data;
    data.replacementShader = results.replacementShader;
    data.replacementTagID = results.replacementTagID;
    RenderSceneDepthPass(results.nodes, data, context);
}
} // namespace

RenderLoop::RenderLoop(Camera& camera)
    : m_Opaque(kMemDynamicArray)
    , m_Transparent(kMemDynamicArray)
{
    m_Context.camera = &camera;
    m_Context.renderLoop = this;
    m_Context.shadowMapCache = &m_ShadowMapCache;
    std::fill(m_TempBuffers, m_TempBuffers + kBuiltinRenderTextureTypeCount, nullptr);
}

RenderLoop::~RenderLoop()
{
    ClearShadowMapCache(&m_ShadowMapCache);
}

void RenderLoop::PrepareFrame(bool renderImmediateObjects, bool hasReplacementShader)
{
    Camera& camera = *m_Context.camera;
    m_Context.worldToCamera = camera.GetWorldToCameraMatrix();
    m_Context.renderRect = camera.GetRenderRectangle();
    m_Context.cameraPosition = camera.GetPosition();
    const int sortMode = camera.GetTransparencySortMode();
    m_Context.sortOrthographic = sortMode == 2 || (sortMode == 0 && camera.GetOrthographic());
    m_Context.renderImmediateObjects = renderImmediateObjects;
    m_Context.hasReplacementShader = hasReplacementShader;
    m_Opaque.resize_uninitialized(0);
    m_Transparent.resize_uninitialized(0);
    ForgetTempBuffers();
}

void RenderLoop::ForgetTempBuffers()
{
    for (uint32_t slots = m_TempBufferSlots; slots != 0; slots &= slots - 1)
        m_TempBuffers[__builtin_ctz(slots)] = nullptr;
    m_TempBufferSlots = 0;
}

void RenderLoop::ReleaseTempBuffers()
{
    for (uint32_t slots = m_TempBufferSlots; slots != 0; slots &= slots - 1)
    {
        RenderTexture* buffer = m_TempBuffers[__builtin_ctz(slots)];
        if (buffer == nullptr)
            continue;
        if (RenderBufferManager* manager = GetRenderBufferManagerPtr())
            manager->ReleaseTempBuffer(buffer);
    }
    ForgetTempBuffers();
}

RenderLoop* CreateRenderLoop(Camera& camera)
{
    return VELTO_NEW(RenderLoop, kMemRenderer)(camera);
}

void DeleteRenderLoop(RenderLoop* loop)
{
    if (loop != nullptr)
        VELTO_DELETE(loop, kMemRenderer);
}

void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& cullResults, ShaderPassContext& passContext,
    bool renderImmediateObjects)
{
    RenderLoopContext& context = loop.GetContext();
    Camera& camera = *context.camera;
    context.cullResults = &cullResults;
    WireframeModeGuard wireframe;

    Shader* replacement = cullResults.replacementShader;
    const int tagId = cullResults.replacementTagID;
    loop.PrepareFrame(renderImmediateObjects, replacement != nullptr);
    for (VisibleNode& node : cullResults.nodes)
        if (node.renderer != nullptr)
            AddVisibleNode(loop, node, replacement, tagId);

    GfxDevice& device = GetGfxDevice();
    device.SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace);

    context.firstQueue = 0;
    context.endQueue = kOpaqueQueueEnd;
    if (renderingPath == kRenderingPathPrePass)
        ErrorString("Pre-pass rendering loop should never happen on this platform!");
    else if (renderingPath == kRenderingPathDeferred)
        ErrorString("Deferred rendering loop should never happen on this platform!");
    else
        DoForwardShaderRenderLoop(context, loop.GetOpaqueObjects(), true, false, true, 0, passContext);

    ExecuteCameraCommandBuffers(camera, kCameraEventPreSkybox, passContext);
    camera.RenderSkybox();
    ExecuteCameraCommandBuffers(camera, kCameraEventPostSkybox, passContext);

    RenderImageFilters(loop, camera.GetTargetTexture(), true, passContext);

    context.firstQueue = kOpaqueQueueEnd;
    context.endQueue = kTransparentQueueEnd;
    DoForwardShaderRenderLoop(context, loop.GetTransparentObjects(), false, false, false, 0, passContext);

    context.cullResults = nullptr;
}

void RenderImageFilters(RenderLoop& loop, RenderTexture* target, bool opaqueOnly, ShaderPassContext& passContext)
{
    Camera& camera = *loop.GetContext().camera;
    ExecuteCameraCommandBuffers(
        camera, opaqueOnly ? kCameraEventPreOpaqueEffects : kCameraEventPreEffects, passContext);
    ImageFilters* filters = camera.HasImageFilters() ? &camera.GetImageFilters() : nullptr;
    // Only the filters read it: a camera without any (most of them) skips the settings it asks.
    const bool needsRT = filters != nullptr && camera.CalculateNeedsToRenderIntoRT();
    const bool usesScreen = filters != nullptr && camera.GetUsesScreenForCompositing(needsRT);
    if (usesScreen)
    {
        RenderTexture* grabTarget = nullptr;
        if (opaqueOnly && !filters->GetOpaqueFilters().empty())
            grabTarget = filters->GetTargetBeforeOpaque();
        else if (!opaqueOnly)
            grabTarget = filters->GetTargetAfterOpaque(needsRT, true);
        if (grabTarget != nullptr)
        {
            GfxDevice& device = GetGfxDevice();
            device.IgnoreNextUnresolveOnCurrentRenderTarget();
            RectT<int> rect = RectfToRectInt(camera.GetCameraRect(false));
            ApplyViewportOffsetIfNeeded(device, rect);
            grabTarget->GrabPixels(rect.x, rect.y, std::min(grabTarget->GetWidth(), rect.width),
                std::min(grabTarget->GetHeight(), rect.height));
            grabTarget->CorrectVerticalTexelSize(false);
        }
    }
    if (filters != nullptr)
    {
        filters->DoRender(target, needsRT, opaqueOnly, usesScreen, camera.GetUsingHDR());
        if (opaqueOnly && !usesScreen)
            camera.SetCurrentTargetTexture(filters->GetTargetAfterOpaque(needsRT, false));
    }
    ExecuteCameraCommandBuffers(
        camera, opaqueOnly ? kCameraEventPostOpaqueEffects : kCameraEventPostEffects, passContext);
}

ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop)
{
    return loop.GetContext().camera->GetImageFilters();
}

void AddRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type, RenderTexture* texture)
{
    if (loop != nullptr && type >= 0 && type < kBuiltinRenderTextureTypeCount)
        loop->SetTempBuffer(type, texture);
}

RenderTexture* GetRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type)
{
    if (type == kBuiltinRenderTextureCurrentActive)
        return RenderTexture::GetActive(0);
    if (loop == nullptr || type < 0 || type >= kBuiltinRenderTextureTypeCount)
        return nullptr;
    return loop->GetTempBuffer(type);
}

void CleanupAfterRenderLoop(RenderLoop& loop)
{
    loop.ReleaseTempBuffers();
    ClearShadowMapCache(loop.GetContext().shadowMapCache);
    RavidoDev::ClearGrabPassFrameState();
}

void InstallRenderLoop()
{
    SceneCullingRenderer::SetRenderLoopFunction(&RenderSceneThroughLoop);
    SceneCullingRenderer::SetDepthPassFunction(&RenderSceneDepthThroughPass);
    InstallShadowCasterDrawing();
}

void UninstallRenderLoop()
{
    SceneCullingRenderer::SetRenderLoopFunction(nullptr);
    SceneCullingRenderer::SetDepthPassFunction(nullptr);
    UninstallShadowCasterDrawing();
    CleanupScreenSpaceShadows();
}
