#include "Runtime/Camera/Shadows/ShadowMapRendering.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Shadows/ShadowDrawScopes.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowQuality.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Records/ActiveLights.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Meshes/Billboards/BillboardGeometry.h"
#include "Runtime/Meshes/Geometry/PlaneIntersection.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>

namespace
{
ShadowCasterDrawFunction s_ShadowCasterDraw = nullptr;

enum ShadowMapVector
{
    kShadowMapVecLightPos,
    kShadowMapVecLightShadowBias,
    kShadowMapVecLightPositionRange,
    kShadowMapVectorCount
};

const char* const kShadowMapVectorNames[kShadowMapVectorCount]
    = { "_WorldSpaceLightPos0", "velto_LightShadowBias", "_LightPositionRange" };

struct ShadowMapSlots
{
    int vectors[kShadowMapVectorCount];

    ShadowMapSlots()
    {
        InitializeBuiltinShaderParamNames();
        for (int i = 0; i < kShadowMapVectorCount; ++i)
            IsVectorBuiltinParam(kShadowMapVectorNames[i], &vectors[i]);
    }
};

void SetShadowMapVector(GfxDevice& device, ShadowMapVector which, const Vector4f& value)
{
    static const ShadowMapSlots s_Slots;
    device.GetBuiltinParamValues().SetVectorParam(s_Slots.vectors[which], value);
}

void ClearShadowMapTarget(GfxDevice& device)
{
    device.Clear(kGfxClearAll, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
}

void DrawShadowCasters(const ShadowMapJobHeader& header, int cascade, ShaderPassContext& context)
{
    if (s_ShadowCasterDraw != nullptr)
        s_ShadowCasterDraw(header, cascade, context);
}

// The wide soft-shadow filter of the screen-space mask reaches further across a texel, so the
// casters are pushed out further along their normals.
float CalculateNormalBiasScale(const ShadowMapJobHeader& header)
{
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    const bool screenSpace = graphics != nullptr && graphics->m_ShaderSettings.useScreenSpaceShadows;
    const bool wideFilter = header.shadowType == kShadowSoft && GetGraphicsCaps().shaderCaps > 29 && screenSpace
        && GetSoftShadowsEnabled();
    return wideFilter ? 2.5f : 1.0f;
}

// A face draws only the casters whose boxes cross its four side planes; its near and far planes
// cut nothing a point light's range does not cut already.
void MarkCastersOfCubeFace(ShadowMapJobHeader& header, int face)
{
    Matrix4x4f faceViewProjection = header.cubeProjMatrices[face];
    faceViewProjection *= header.cubeViewMatrices[face];
    Plane planes[6];
    ExtractProjectionPlanes(faceViewProjection, planes);
    for (ShadowCasterData& caster : header.casters)
        caster.visibleCascades
            = caster.worldAABB != nullptr && IntersectAABBFrustum(*caster.worldAABB, planes, 15u) ? 1u : 0u;
}

// Runs on the device's thread with the header's own copy of the pass context.
void DrawShadowMap(void* argument)
{
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(argument);
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = header.passContext;
    const SharedLightData& light = *header.light->light;
    SetAndRestoreWireframeMode wireframe(device);
    // Billboards turn to the light while its map draws, and back to the camera afterwards.
    BillboardBatchManager::AutoBillboardShaderProps billboards(context.keywords, device.GetBuiltinParamValues());
    const bool backface = device.GetUserBackfaceMode();
    if (header.lightType == kLightPoint)
        device.SetUserBackfaceMode(true);

    if (header.lightType == kLightDirectional)
    {
        SetShadowMapVector(
            device, kShadowMapVecLightPos, Vector4f(header.lightDir.x, header.lightDir.y, header.lightDir.z, 0.0f));
        RenderTexture::SetActive(header.shadowMap, 0, kCubeFaceUnknown, 0);
        ClearShadowMapTarget(device);
        light.InvokeCommandBuffer(kRenderLightEventBeforeShadowMap, context);
        const float normalBiasScale = CalculateNormalBiasScale(header);
        for (int k = 0; k < header.cascadeCount; ++k)
        {
            const ShadowCascadeInfo& cascade = header.cascades[k];
            if (!cascade.enabled)
                continue;
            device.SetProjectionMatrix(cascade.projMatrix);
            device.SetViewMatrix(cascade.viewMatrix);
            SetClippingPlaneShaderProps(device);
            // A parallel light has no position to face: billboards face along its direction.
            billboards.Apply(false, cascade.viewMatrix, cascade.lightMatrix.GetPosition());
            const float m22 = device.GetDeviceProjectionMatrix().Get(2, 2);
            const float texel = std::max(cascade.texelSizeX, cascade.texelSizeY);
            SetShadowMapVector(device, kShadowMapVecLightShadowBias,
                Vector4f(-header.shadowBias * m22, 1.0f, header.shadowNormalBias * normalBiasScale * texel, 0.0f));
            device.SetViewport(CalculateShadowTileViewport(header, k));
            DrawShadowCasters(header, k, context);
        }
    }
    else
    {
        const float depthBiasScale = 2.0f;
        SetShadowMapVector(
            device, kShadowMapVecLightPos, Vector4f(header.lightPos.x, header.lightPos.y, header.lightPos.z, 1.0f));
        SetShadowMapVector(
            device, kShadowMapVecLightShadowBias, Vector4f(header.shadowBias * depthBiasScale, 0.0f, 0.0f, 0.0f));
        if (header.lightType == kLightSpot)
        {
            RenderTexture::SetActive(header.shadowMap, 0, kCubeFaceUnknown, 0);
            ClearShadowMapTarget(device);
            light.InvokeCommandBuffer(kRenderLightEventBeforeShadowMap, context);
            device.SetProjectionMatrix(header.spotProjMatrix);
            device.SetViewMatrix(header.spotViewMatrix);
            SetClippingPlaneShaderProps(device);
            billboards.Apply(true, header.spotViewMatrix, header.lightPos);
            DrawShadowCasters(header, 0, context);
        }
        else
        {
            SetShadowMapVector(device, kShadowMapVecLightPositionRange,
                Vector4f(header.lightPos.x, header.lightPos.y, header.lightPos.z, 1.0f / header.lightRange));
            // The same for all six faces: billboards face the light's position.
            billboards.Apply(true, Matrix4x4f::identity, header.lightPos);
            for (int face = 0; face < 6; ++face)
            {
                RenderTexture::SetActive(header.shadowMap, 0, static_cast<CubemapFace>(face), 0);
                ClearShadowMapTarget(device);
                if (face == 0)
                    light.InvokeCommandBuffer(kRenderLightEventBeforeShadowMap, context);
                device.SetProjectionMatrix(header.cubeProjMatrices[face]);
                device.SetViewMatrix(header.cubeViewMatrices[face]);
                SetClippingPlaneShaderProps(device);
                MarkCastersOfCubeFace(header, face);
                DrawShadowCasters(header, 0, context);
            }
        }
    }
    device.SetUserBackfaceMode(backface);
    light.InvokeCommandBuffer(kRenderLightEventAfterShadowMap, context);
}
} // namespace

void SetShadowCasterDrawFunction(ShadowCasterDrawFunction function)
{
    s_ShadowCasterDraw = function;
}

RectInt CalculateShadowTileViewport(const ShadowMapJobHeader& header, int cascade)
{
    const int column = cascade % std::max(header.tilesAcross, 1);
    const int row = cascade / std::max(header.tilesAcross, 1);
    RectInt tile(column * header.tileWidth, row * header.tileHeight, header.tileWidth, header.tileHeight);
    if (header.cascadeCount == 1)
        tile = RectInt(tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2);
    return tile;
}

RenderTexture* RenderShadowMaps(ShadowMapJobHeader* header, ShaderPassContext& context)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (header == nullptr || pool == nullptr)
        return nullptr;
    const unsigned flags = header->isCube ? RenderBufferManager::kRBCubemap : 0;
    RenderTexture* texture = pool->GetTempBuffer(
        header->width, header->height, kDepthFormat16, header->format, flags, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Shadowmap");
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    const bool screenSpace = graphics != nullptr && graphics->m_ShaderSettings.useScreenSpaceShadows;
    // Filtering the comparison gives soft edges where it works; this device reports no broken filtering.
    const bool filtered = header->format == 3 && (screenSpace || header->shadowType == kShadowSoft);
    texture->SetFilterMode(filtered ? kTexFilterBilinear : kTexFilterNearest);
    if (EnsureRenderTextureIsCreated(texture) == nullptr)
    {
        pool->ReleaseTempBuffer(texture);
        return nullptr;
    }
    header->shadowMap = texture;
    header->passContext.CopyFrom(context);
    SyncFence(header->fence);
    GetGfxDevice().ExecuteAsync(&DrawShadowMap, header, header->fence);
    context.properties.CopyFrom(header->passContext.properties);
    return texture;
}

void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header)
{
    if (header == nullptr)
        return;
    if (IsGfxDevice())
        GetGfxDevice().ReleaseAsyncCommandHeader(header);
    else
        header->Release();
}
