#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Shadows/ShadowQuality.h"
#include "Runtime/Camera/Shadows/ShadowReceivers.h"
#include "Runtime/GfxDevice/DeviceMVPMatricesState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cmath>

namespace
{
const char kCollectorShaderName[] = "Hidden/Internal-PrePassCollectShadows";
const char kCollectorResourceName[] = "Internal-PrePassCollectShadows.shader";

Velto::Material* s_CollectorMaterial = nullptr;

Shader* FindCollectorShader()
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kCollectorShaderName) : nullptr;
    // A player's mapper lists only the game's shaders; the engine's own copy is a built-in resource.
    if (shader == nullptr)
        shader = dynamic_cast<Shader*>(InstanceIDToObject(
            GetBuiltinResourceManager().GetResourceInstanceID(kClassIDShader, kCollectorResourceName)));
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}

// Made on first use and kept, unless the shader it was made from has gone or been replaced.
Velto::Material* CollectorMaterial()
{
    Shader* shader = FindCollectorShader();
    if (shader == nullptr)
        return nullptr;
    if (s_CollectorMaterial != nullptr && s_CollectorMaterial->GetShader() != shader)
        CleanupScreenSpaceShadows();
    if (s_CollectorMaterial == nullptr)
        s_CollectorMaterial = Velto::Material::CreateMaterial(shader, 0);
    return s_CollectorMaterial;
}

// The first subshader filtering the map with the wide kernel for soft shadows where the device
// can run it; the first one otherwise.
int CollectorSubShader(const Shader& shader, int shadowType)
{
    const RavidoDev::IntShader* runtime = shader.GetRuntimeShader();
    if (runtime == nullptr || shadowType != kShadowSoft || !GetSoftShadowsEnabled()
        || GetGraphicsCaps().shaderCaps <= 29)
        return 0;
    const int filterTag = shadertag::GetShaderTagID("ShadowmapFilter");
    const int wideKernel = shadertag::GetShaderTagID("PCF_5x5");
    for (int index = 0; index < runtime->GetSubShaderCount(); ++index)
    {
        const RavidoDev::Pass::TagMap& tags = runtime->GetSubShader(index).GetTags();
        const RavidoDev::Pass::TagMap::const_iterator found = tags.find(filterTag);
        if (found != tags.end() && found->second == wideKernel)
            return index;
    }
    return 0;
}

// The camera-space point of the far plane under a viewport corner, z pointing forward.
Vector3f FarCornerRay(const Camera& camera, float x, float y)
{
    const Vector3f world = camera.ViewportToWorldPoint(Vector3f(x, y, camera.GetFar()));
    Vector3f view = camera.GetWorldToCameraMatrix().MultiplyPoint3(world);
    view.z = -view.z;
    return view;
}
} // namespace

RenderTexture* ComputeScreenSpaceShadowMap(
    Camera& camera, const SharedLightData& light, RenderTexture* shadowMap, int shadowType, ShaderPassContext& context)
{
    Velto::Material* material = CollectorMaterial();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (material == nullptr || pool == nullptr || shadowMap == nullptr)
        return nullptr;
    SetShadowsKeywords(context, kLightDirectional, shadowType, false, false);
    const Rectf rect = camera.GetCameraRect(true);
    const int width = std::max(1, static_cast<int>(std::floor(rect.width + 0.5f)));
    const int height = std::max(1, static_cast<int>(std::floor(rect.height + 0.5f)));
    RenderTexture* mask
        = pool->GetTempBuffer(width, height, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    if (mask == nullptr)
        return nullptr;
    mask->SetName("Screenspace ShadowMap");
    RenderTexture::SetActive(mask, 0, kCubeFaceUnknown, 0);
    // Magenta: what a pixel the quad misses reads as, lit in red.
    GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 1.0f, 0.0f), 1.0f, 0, context);

    GfxDevice& device = GetGfxDevice();
    {
        DeviceMVPMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, device);
        material->SetTexture(RavidoDev::FastPropertyName("_ShadowMapTexture"), shadowMap);
        light.InvokeCommandBuffer(kRenderLightEventBeforeScreenspaceMask, context);
        const ChannelAssigns* channels
            = material->SetPassSlow(0, context, CollectorSubShader(*material->GetShader(), shadowType));
        if (channels != nullptr)
        {
            // Corners in viewport order; each carries its viewport position and the ray to the far
            // plane under it, from which the collector rebuilds the pixel's position from depth.
            const float corners[4][2] = { { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 0.0f } };
            device.ImmediateBegin(kPrimitiveQuads, channels);
            for (const float* corner : corners)
            {
                const Vector3f ray = FarCornerRay(camera, corner[0], corner[1]);
                device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
                device.ImmediateNormal(ray.x, ray.y, ray.z);
                device.ImmediateVertex(corner[0], corner[1], 0.1f);
            }
            device.ImmediateEnd();
        }
        material->SetTexture(RavidoDev::FastPropertyName("_ShadowMapTexture"), nullptr);
    }
    if (!camera.GetStereoEnabled())
        pool->ReleaseTempBuffer(shadowMap);
    SetShadowsKeywords(context, kLightDirectional, shadowType, true, true);
    light.InvokeCommandBuffer(kRenderLightEventAfterScreenspaceMask, context);
    return mask;
}

void CleanupScreenSpaceShadows()
{
    if (s_CollectorMaterial != nullptr)
        DestroySingleObject(s_CollectorMaterial);
    s_CollectorMaterial = nullptr;
}
