#include "Runtime/Lighting/ReflectionProbe.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/CubemapGPUConvolution.h"
#include "Runtime/Lighting/ReflectionProbeRenderer.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Objects/Managers/TimeSource.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureDecodeValues.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(ReflectionProbe)

namespace
{
// The background colour is shown as one row.
const TransferMetaFlags kReflectionProbeFlowStyleFlag = 0x200000;
const float kMinNearClip = 0.01f;
const float kMinClipDepth = 1e-5f;
const int kProbeAllFaces = 63;
const int kProbeCubeFaces = 6;
} // namespace

void RegisterClass_ReflectionProbe()
{
    Object::RegisterInitializeClassCallback(kClassIDReflectionProbe, &ReflectionProbe::RegisterClass,
        &ReflectionProbe::InitializeClass, nullptr, &ReflectionProbe::CleanupClass);
}

ReflectionProbe::ReflectionProbe(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    Reset();
}

ReflectionProbe::~ReflectionProbe()
{
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        if (manager->IsActiveProbe(this))
            manager->RemoveProbe(this);
    m_RuntimeIndex = -1;
    ClearRenderTextures();
}

void ReflectionProbe::Reset()
{
    Super::Reset();
    m_Type = kTypeCube;
    m_Mode = kModeBaked;
    m_RefreshMode = kRefreshOnAwake;
    m_TimeSlicingMode = kTimeSlicingAllFacesAtOnce;
    m_Resolution = 128;
    m_UpdateFrequency = 0;
    m_Importance = 1;
    m_BoxSize = Vector3f(10.0f, 10.0f, 10.0f);
    m_BoxOffset = Vector3f(0.0f, 0.0f, 0.0f);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBAf(0.192f, 0.302f, 0.475f, 0.0f);
    m_CullingMask = 0xFFFFFFFFu;
    m_IntensityMultiplier = 1.0f;
    m_BlendDistance = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_RenderDynamicObjects = false;
    m_UseOcclusionCulling = true;
    m_CustomBakedTexture = nullptr;
    m_BakedTexture = nullptr;
}

void ReflectionProbe::CheckConsistency()
{
    Super::CheckConsistency();
    m_NearClip = std::max(m_NearClip, kMinNearClip);
    m_Resolution = std::max(m_Resolution, 2);
    m_UpdateFrequency = std::max(m_UpdateFrequency, 0);
    m_ShadowDistance = std::max(m_ShadowDistance, 0.0f);
    m_FarClip = std::max(m_FarClip, m_NearClip + kMinClipDepth);
    m_IntensityMultiplier = std::max(m_IntensityMultiplier, 0.0f);
    m_BlendDistance = std::max(m_BlendDistance, 0.0f);
}

void ReflectionProbe::AddToManager()
{
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->AddProbe(this);
    SetProbeDirty();
}

void ReflectionProbe::RemoveFromManager()
{
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->RemoveProbe(this);
    m_RuntimeIndex = -1;
    ClearRenderTextures();
}

void ReflectionProbe::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_RefreshMode != kRefreshViaScripting)
        SetProbeDirty();
    if (m_Mode != kModeRealtime || !m_HDR || !IsGfxDevice())
        return;
    if (!GetGraphicsCaps().SupportsRenderTextureFormat(GetGfxDevice().GetDefaultHDRRTFormat()))
    {
        WarningString("HDR Render Texture not supported, disabling HDR on reflection probe.");
        m_HDR = false;
    }
}

Texture* ReflectionProbe::GetTexture() const
{
    switch (m_Mode)
    {
    case kModeBaked:
        return m_BakedTexture.Resolve();
    case kModeCustom:
        return m_CustomBakedTexture.Resolve();
    case kModeRealtime:
    {
        // Until its first render completes a realtime probe reflects black.
        RenderTexture* own = m_HasRealtimeResult ? m_RealtimeTexture.Resolve() : nullptr;
        if (own != nullptr)
            return own;
        return builtintex::GetBlackCube();
    }
    default:
        ErrorStringMsg("Unknown probe mode: %d", m_Mode);
        return nullptr;
    }
}

Vector4f ReflectionProbe::CalculateHDRDecodeValues() const
{
    Texture* texture = GetTexture();
    if (texture == nullptr)
        return GetTextureDecodeValues(0, 0);
    const int colorSpace = GetActiveColorSpace() == kLinearColorSpace ? texture->GetStoredColorSpace() : 0;
    return GetTextureDecodeValuesWithIntensity(texture->GetUsageMode(), colorSpace, m_IntensityMultiplier);
}

Vector3f ReflectionProbe::GetGlobalCenter() const
{
    const Velto::GameObject* gameObject = GetGameObjectPtr();
    const Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    return position + m_BoxOffset;
}

Vector3f ReflectionProbe::GetGlobalExtents() const
{
    return Vector3f(std::fabs(m_BoxSize.x), std::fabs(m_BoxSize.y), std::fabs(m_BoxSize.z)) * 0.5f;
}

void ReflectionProbe::SetMode(int mode)
{
    if (mode == m_Mode)
        return;
    m_Mode = mode;
    SetProbeDirty();
}

void ReflectionProbe::SetRefreshMode(int mode)
{
    if (mode == m_RefreshMode)
        return;
    m_RefreshMode = mode;
    SetProbeDirty();
}

Texture* ReflectionProbe::GetBakedTexture() const
{
    return m_BakedTexture.Resolve();
}

Texture* ReflectionProbe::GetCustomBakedTexture() const
{
    return m_CustomBakedTexture.Resolve();
}

void ReflectionProbe::SetBakedTexture(Texture* texture)
{
    if (m_BakedTexture == PPtr<Texture>(texture))
        return;
    m_BakedTexture = texture;
    SetProbeDirty();
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->UpdateProbe(this, m_RuntimeIndex);
}

void ReflectionProbe::SetCustomBakedTexture(Texture* texture)
{
    if (m_CustomBakedTexture == PPtr<Texture>(texture))
        return;
    m_CustomBakedTexture = texture;
    SetProbeDirty();
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->UpdateProbe(this, m_RuntimeIndex);
}

void ReflectionProbe::SetProbeDirty()
{
    m_Dirty = true;
    ReflectionProbes* manager = GetReflectionProbesPtr();
    if (m_Mode == kModeRealtime && manager != nullptr && manager->IsActiveProbe(this))
        manager->Schedule(kReflectionProbeJobFullRender, this, kProbeAllFaces);
}

int ReflectionProbe::ScheduleRender(int timeSlicingMode, RenderTexture* target, bool force)
{
    if (m_RenderPending && !force)
        return m_PendingRenderId;
    m_RenderPending = false;
    // A renderer dropped here goes back to the pool rather than staying taken for good.
    ReleaseCachedRenderer();
    m_TargetTexture = target;
    if (timeSlicingMode == kTimeSlicingNone)
        SetProbeDirty();
    else
    {
        if (ReflectionProbes* manager = GetReflectionProbesPtr())
        {
            if (timeSlicingMode == kTimeSlicingIndividualFaces)
                for (int face = 0; face < kProbeCubeFaces; ++face)
                    manager->Schedule(kReflectionProbeJobRenderFaces, this, 1 << face);
            else
                manager->Schedule(kReflectionProbeJobRenderFaces, this, kProbeAllFaces);
            manager->Schedule(kReflectionProbeJobBlurFaces, this, kProbeAllFaces);
            manager->Schedule(kReflectionProbeJobPresent, this, kProbeAllFaces);
        }
        m_RenderPending = true;
    }
    m_PendingRenderId = GetTimeSource().GetFrameCount();
    return m_PendingRenderId;
}

void ReflectionProbe::UseRendererResult(ProbeRenderer* renderer)
{
    RenderTexture* result = renderer != nullptr ? renderer->result.Resolve() : nullptr;
    if (result != nullptr)
    {
        if (RenderTexture* target = m_TargetTexture.Resolve())
        {
            CubemapGPUBlend(result, result, 1.0f, target);
            if (RenderTexture* own = m_RealtimeTexture.Resolve())
                DestroySingleObject(own);
            m_RealtimeTexture = nullptr;
            m_HasRealtimeResult = false;
        }
        else
        {
            RenderTexture* own = m_RealtimeTexture.Resolve();
            if (own == nullptr)
            {
                own = ReflectionProbes::AllocateRenderTexture(*this, ReflectionProbes::IsSmoothnessSupported());
                m_RealtimeTexture = own;
            }
            if (own != nullptr)
            {
                CubemapGPUBlend(result, result, 1.0f, own);
                m_HasRealtimeResult = true;
            }
        }
    }
    FinishRender();
}

void ReflectionProbe::FinishRender()
{
    m_RenderPending = false;
    m_LastFinishedRender = GetTimeSource().GetFrameCount();
}

RenderTexture* ReflectionProbe::GetRealtimeTexture() const
{
    return m_RealtimeTexture.Resolve();
}

void ReflectionProbe::ClearRenderTextures()
{
    if (RenderTexture* own = m_RealtimeTexture.Resolve())
        DestroySingleObject(own);
    m_RealtimeTexture = nullptr;
    m_HasRealtimeResult = false;
    ReleaseCachedRenderer();
    if (m_RuntimeIndex != -1)
        if (ReflectionProbes* manager = GetReflectionProbesPtr())
            manager->ForceProbeToUseTexture(this, GetTexture());
}

ProbeRenderer* ReflectionProbe::GetCachedRenderer()
{
    if (m_Renderer == nullptr)
        if (ReflectionProbes* manager = GetReflectionProbesPtr())
            m_Renderer = manager->AcquireRenderer(*this);
    return m_Renderer;
}

void ReflectionProbe::ReleaseCachedRenderer()
{
    if (m_Renderer == nullptr)
        return;
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->ReleaseRenderer(m_Renderer);
    m_Renderer = nullptr;
}

template<class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_UpdateFrequency, "m_UpdateFrequency");
    transfer.Transfer(m_Importance, "m_Importance");
    transfer.Transfer(m_BoxSize, "m_BoxSize");
    transfer.Transfer(m_BoxOffset, "m_BoxOffset");
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", kReflectionProbeFlowStyleFlag);
    // Stored as cameras store theirs, older sixteen-layer masks widened the same way.
    CameraLayerMask mask;
    mask.m_Bits = m_CullingMask;
    transfer.Transfer(mask, "m_CullingMask");
    if (TransferFunction::IsReading())
        m_CullingMask = mask.m_Bits;
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_BlendDistance, "m_BlendDistance");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
    transfer.Transfer(m_BakedTexture, "m_BakedTexture");
    // Older data stored the intensity in linear space.
    if (transfer.IsVersionSmallerOrEqual(1))
        m_IntensityMultiplier = LinearToGammaSpace(m_IntensityMultiplier);
}

IMPLEMENT_OBJECT_SERIALIZE(ReflectionProbe)
