#include "Modules/VR/VRDevice.h"

#include "Modules/VR/VRModule.h"
#include "Modules/VR/VRSplashScreen.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DeviceMVPMatricesState.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cmath>

namespace
{
const char* const kVRDeviceTypeNames[kVRDeviceTypeCount]
    = { "none", "stereo", "split", "oculus", "morpheus", "hololens" };

bool ProjectSupportsVR()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->virtualRealitySupported;
}

void WarnVRNotSupported()
{
    WarningString("Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player "
                  "Settings.");
}
} // namespace

const char* GetVRDeviceTypeName(int type)
{
    return type >= 0 && type < kVRDeviceTypeCount ? kVRDeviceTypeNames[type] : "unknown";
}

VRDevice::~VRDevice()
{
    if (m_Splash != nullptr)
        VELTO_DELETE(m_Splash, kMemVR);
}

bool VRDevice::GetShowVRSplashScreen()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->m_VirtualRealitySplashScreen.m_InstanceID != 0;
}

void VRDevice::CreateVRSplashScreen()
{
    if (m_Splash != nullptr)
        return;
    const float grey = 77.0f / 255.0f;
    m_Splash = VELTO_NEW(VRSplashScreen, kMemVR)(
        *this, true, 4.5f, ColorRGBAf(grey, grey, grey, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
}

void VRDevice::UpdateSplashScreen()
{
    if (m_Splash == nullptr || m_Splash->Update())
        return;
    VELTO_DELETE(m_Splash, kMemVR);
    m_Splash = nullptr;
}

void VRDevice::BeginFrame()
{
    if (!m_ClearOnNextFrame)
        return;
    GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    m_ClearOnNextFrame = false;
}

void VRDevice::RequestRecreate()
{
    RequestVRDevice(GetDeviceType(), true);
}

void VRDevice::RequestRecreateEyeTextures()
{
    RequestVREyeTexturesRecreation();
}

void VRDevice::SetActiveCameraPreRender(Camera* camera)
{
    m_ActiveCamera = camera;
    OnPreRenderCameraUpdated();
}

void VRDevice::VRFocusLoop()
{
    Thread::Sleep(0.1);
}

void VRDevice::SetEnabled(bool enabled)
{
    if (enabled && !ProjectSupportsVR())
    {
        WarnVRNotSupported();
        return;
    }
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
}

void VRDevice::SetShowDeviceView(bool show)
{
    if (m_ShowDeviceView == show)
        return;
    m_ShowDeviceView = show;
    // The screen stops showing the eyes: what they left there goes at the next frame.
    if (!show)
        m_ClearOnNextFrame = true;
}

void VRDevice::SetRenderScale(float scale)
{
    if (std::fabs(m_RenderScale - scale) > 0.000001f)
        m_RenderScale = scale;
}

void VRDevice::OnEnterPlayMode()
{
    m_ShowDeviceView = true;
    m_RenderScale = 1.0f;
    m_InPlayMode = true;
}

void VRDevice::OnExitPlayMode()
{
    m_InPlayMode = false;
}

bool VRDeviceStereo::GetEnabled()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsStereoscopic();
}

void VRDeviceStereo::SetStereoRenderTarget(StereoscopicEye eye)
{
    GetGfxDevice().SetStereoTarget(eye);
}

void VRDeviceStereo::OnPreRenderCameraUpdated()
{
    if (m_ActiveCamera == nullptr)
        return;
    const float separation = m_ActiveCamera->GetStereoSeparation();
    for (int eye = 0; eye < 2; ++eye)
    {
        m_EyeProjections[eye] = m_ActiveCamera->GetProjectionMatrix();
        m_EyeViews[eye] = m_ActiveCamera->GetWorldToCameraMatrix();
        // The left eye sits half the separation to the left of the camera, the right one to its right.
        m_EyeViews[eye].Get(0, 3) += (2.0f * eye - 1.0f) * 0.5f * -separation;
    }
}

void VRDeviceStereo::GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection, float& separation)
{
    if (m_ActiveCamera == nullptr)
        return;
    const float s = m_ActiveCamera->GetStereoSeparation();
    const float fov = m_ActiveCamera->GetFov();
    view = m_ActiveCamera->GetWorldToCameraMatrix();
    separation = -s;
    const float d = -s * 0.5f / std::tan(fov * 0.5f * 3.14159265358979f / 180.0f);
    view.Get(2, 3) -= d;
    projection.SetPerspective(
        fov, m_ActiveCamera->GetAspect(), m_ActiveCamera->GetNear() + d, m_ActiveCamera->GetFar() + d);
}

void VRDeviceStereo::OnPostRender()
{
    if (m_ActiveCamera != nullptr && m_ActiveCamera->GetStereoMirrorMode())
        WarningString("StereoMirrorMode not yet supported with Stereo renderer.");
}

VRDeviceSplit::~VRDeviceSplit()
{
    ReleaseEyeTextures();
}

void VRDeviceSplit::ReleaseEyeTextures()
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (RenderTexture*& texture : m_EyeTextures)
    {
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }
}

void VRDeviceSplit::BeginFrame()
{
    VRDevice::BeginFrame();
    // Last frame's composite gave them back to the pool.
    m_EyeTextures[0] = m_EyeTextures[1] = nullptr;
}

void VRDeviceSplit::OnPreRenderCameraUpdated()
{
    VRDeviceStereo::OnPreRenderCameraUpdated();
    ScreenManager* screen = GetScreenManagerPtr();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (screen == nullptr || pool == nullptr || m_ActiveCamera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const RenderTextureFormat format = m_ActiveCamera->GetHDR() ? device.GetDefaultHDRRTFormat() : 0;
    for (RenderTexture*& texture : m_EyeTextures)
        if (texture == nullptr)
            texture = pool->GetTempBuffer(
                screen->GetWidth(), screen->GetHeight(), kDepthFormat24, format, 0, kRTReadWriteDefault, 1);
}

void VRDeviceSplit::SetStereoRenderTarget(StereoscopicEye eye)
{
    RenderTexture* texture = m_EyeTextures[eye];
    if (texture == nullptr || m_ActiveCamera == nullptr)
        return;
    if (!texture->IsCreated())
        texture->Create();
    m_ActiveCamera->SetTargetTexture(texture);
}

void VRDeviceSplit::OnPostRender()
{
    if (m_ActiveCamera != nullptr && m_ActiveCamera->GetStereoMirrorMode() && m_EyeTextures[0] != nullptr)
        ImageFilters::Blit(m_EyeTextures[0], m_EyeTextures[1]);
}

void VRDeviceSplit::EndFrame()
{
    Velto::Material* material = ImageFilters::GetBlitCopyMaterial();
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    const RavidoDev::FastPropertyName mainTex("_MainTex");
    ShaderPassContext& context = GetSharedPassContext();
    for (int eye = 0; eye < 2; ++eye)
    {
        RenderTexture* texture = m_EyeTextures[eye];
        if (texture == nullptr)
            continue;
        const bool hasMainTex = material->HasProperty(mainTex);
        if (hasMainTex)
        {
            material->SetTexture(mainTex, texture);
            material->SetTextureScaleAndOffset(mainTex, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        }
        {
            DeviceMVPMatricesState matrices(device);
            LoadFullScreenOrthoMatrix(-1.0f, 100.0f, device);
            const bool flipped = texture->GetTexelSizeY() < 0.0f;
            const float v0 = flipped ? 1.0f : 0.0f;
            const float v1 = flipped ? 0.0f : 1.0f;
            const float x0 = eye * 0.5f;
            const float x1 = x0 + 0.5f;
            const int passes = material->GetPassCount();
            for (int pass = 0; pass < passes; ++pass)
            {
                const ChannelAssigns* channels = material->SetPassSlow(pass, context, 0);
                device.ImmediateBegin(kPrimitiveQuads, channels);
                device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
                device.ImmediateTexCoordAll(0.0f, v0, 0.0f);
                device.ImmediateVertex(x0, 0.0f, 0.1f);
                device.ImmediateTexCoordAll(0.0f, v1, 0.0f);
                device.ImmediateVertex(x0, 1.0f, 0.1f);
                device.ImmediateTexCoordAll(1.0f, v1, 0.0f);
                device.ImmediateVertex(x1, 1.0f, 0.1f);
                device.ImmediateTexCoordAll(1.0f, v0, 0.0f);
                device.ImmediateVertex(x1, 0.0f, 0.1f);
                device.ImmediateEnd();
            }
        }
        if (hasMainTex)
            material->SetTexture(mainTex, nullptr);
    }
    device.SetSRGBWrite(sRGBWrite);
    ReleaseEyeTextures();
}
