#include "Runtime/Lighting/ReflectionProbeRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene/IndexList.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Lighting/CubemapGPUConvolution.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <climits>
#include <string>

namespace
{
const int kProbeRendererAllFaces = 63;
const float kProbeRendererMinCardScale = 0.01f;
const unsigned kProbeRendererClearWithSkybox = 1;

// Culling finds nothing: the sky alone is drawn.
void CullEverythingButTheSky(const SceneNode*, const AABB*, IndexList& visible, void*)
{
    visible.size = 0;
}

Velto::Transform* ProbeRendererTransformOf(const Velto::Component& component)
{
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

// The skybox sun stays dark while a probe renders, and the quality level's shadow distance is the
// probe's, both for the scope only.
class ProbeRenderScope
{
public:
    explicit ProbeRenderScope(const ReflectionProbe* probe)
    {
        ++Skybox::m_DisableSun;
        QualitySettings* quality = GetQualitySettingsPtr();
        if (probe != nullptr && quality != nullptr)
        {
            m_Quality = quality;
            m_ShadowDistance = quality->GetShadowDistanceForRendering();
            quality->SetShadowDistanceTemporarily(probe->GetShadowDistance());
        }
    }
    ~ProbeRenderScope()
    {
        if (m_Quality != nullptr)
            m_Quality->SetShadowDistanceTemporarily(m_ShadowDistance);
        --Skybox::m_DisableSun;
    }

private:
    QualitySettings* m_Quality = nullptr;
    float m_ShadowDistance = 0.0f;
};

// The probe's clip planes, clear, colour (as 8-bit channels, opaque) and layers on the camera.
void ApplyProbeSettings(Camera& camera, const ReflectionProbe& probe, bool useOcclusion)
{
    camera.SetNear(probe.GetNearClip());
    camera.SetFar(probe.GetFarClip());
    camera.SetClearFlags(probe.GetClearFlags());
    ColorRGBA32 background(probe.GetBackgroundColor());
    background.a = 255;
    camera.SetBackgroundColor(ColorRGBAf(background));
    camera.SetCullingMask(probe.GetCullingMask());
    camera.SetOcclusionCulling(useOcclusion);
}
} // namespace

void ProbeRenderer::Render(const ReflectionProbe* probe, int faceMask, bool useOcclusion)
{
    RenderTexture* target = result.Resolve();
    if (target == nullptr || GetReflectionProbesPtr() == nullptr)
        return;
    if (probe == nullptr || probe->GetType() == ReflectionProbe::kTypeCube)
        RenderCube(probe, *target, faceMask, useOcclusion);
    else if (probe->GetType() == ReflectionProbe::kTypeCard)
        RenderQuad(*probe, *target, useOcclusion);
}

void ProbeRenderer::RenderCube(const ReflectionProbe* probe, RenderTexture& target, int faceMask, bool useOcclusion)
{
    target.DiscardContents(faceMask == kProbeRendererAllFaces, true);
    Camera* camera = GetReflectionProbes().GetCamera();
    if (camera == nullptr)
        return;
    Velto::Transform* cameraTransform = ProbeRendererTransformOf(*camera);
    if (cameraTransform == nullptr)
        return;
    camera->SetOrthographic(false);
    camera->SetAspect(1.0f);
    ProbeRenderScope scope(probe);
    if (probe == nullptr)
    {
        cameraTransform->SetPositionAndRotation(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity());
        camera->SetClearFlags(kProbeRendererClearWithSkybox);
        camera->StandaloneRenderToCubemap(&target, faceMask, &CullEverythingButTheSky, nullptr);
        return;
    }
    const Velto::Transform* probeTransform = ProbeRendererTransformOf(*probe);
    const Vector3f position = probeTransform != nullptr ? probeTransform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    cameraTransform->SetPositionAndRotation(position, Quaternionf::identity());
    ApplyProbeSettings(*camera, *probe, useOcclusion);
    camera->StandaloneRenderToCubemap(&target, faceMask);
}

void ProbeRenderer::RenderQuad(const ReflectionProbe& probe, RenderTexture& target, bool useOcclusion)
{
    Camera* camera = GetReflectionProbes().GetCamera();
    Velto::Transform* cameraTransform = camera != nullptr ? ProbeRendererTransformOf(*camera) : nullptr;
    const Velto::Transform* probeTransform = ProbeRendererTransformOf(probe);
    if (cameraTransform == nullptr || probeTransform == nullptr)
        return;
    ProbeRenderScope scope(&probe);
    const Matrix4x4f pose = probeTransform->GetLocalToWorldMatrixNoScale();
    const Vector3f forward = pose.GetAxisZ();
    Quaternionf rotation = Quaternionf::identity();
    LookRotationToQuaternion(-forward, -pose.GetAxisY(), &rotation);
    cameraTransform->SetPositionAndRotation(pose.GetPosition() + forward * probe.GetNearClip(), rotation);
    ApplyProbeSettings(*camera, probe, useOcclusion);
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    const Vector3f scale = probeTransform->GetWorldScaleLossy();
    const float size = std::max(scale.y, kProbeRendererMinCardScale);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(size);
    camera->SetAspect(std::max(scale.x, kProbeRendererMinCardScale) / size);
    camera->SetTargetTexture(&target);
    camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    camera->SetTargetTexture(nullptr);
}

void ProbeRenderer::Convolve(bool scratchPrepared, int faceMask, int firstMip, int lastMip, bool finalPass)
{
    RenderTexture* target = result.Resolve();
    if (target == nullptr || !target->GetMipMap())
        return;
    CubemapGPUConvolution(
        target, scratch.Resolve(), scratchPrepared, faceMask, firstMip, lastMip < 0 ? INT_MAX : lastMip, finalPass);
}

void ProbeRenderer::Convolve()
{
    Convolve(false, kProbeRendererAllFaces, 0, INT_MAX, true);
}

void ProbeRenderer::ReleaseTextures()
{
    if (RenderTexture* texture = result.Resolve())
        DestroySingleObject(texture);
    if (RenderTexture* texture = scratch.Resolve())
        DestroySingleObject(texture);
    result = nullptr;
    scratch = nullptr;
}
