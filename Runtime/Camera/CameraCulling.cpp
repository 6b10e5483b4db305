#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraManagedEvents.h"
#include "Runtime/Camera/CameraSceneRenderer.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cmath>

namespace
{
CameraSceneRenderer* s_SceneRenderer = nullptr;

// Marks the camera as culling for the scope of one cull.
class CullingMark
{
public:
    explicit CullingMark(bool& flag)
        : m_Flag(flag)
    {
        m_Flag = true;
    }
    ~CullingMark() { m_Flag = false; }

private:
    bool& m_Flag;
};
} // namespace

void SetCameraSceneRenderer(CameraSceneRenderer* renderer)
{
    s_SceneRenderer = renderer;
}

CameraSceneRenderer* GetCameraSceneRenderer()
{
    return s_SceneRenderer;
}

void Camera::Cull(CullResults& results)
{
    unsigned flags = CameraCullingParameters::kCullFlagNeedsLighting;
    if (m_OcclusionCulling)
        flags |= CameraCullingParameters::kCullFlagOcclusionCull;
    CustomCull(CameraCullingParameters(*this, flags), results);
}

void Camera::StandaloneCull(Shader* replacement, const std::string& tag, CullResults& results)
{
    unsigned flags = CameraCullingParameters::kCullFlagForceEvenIfCameraIsNotActive
        | CameraCullingParameters::kCullFlagNeedsLighting;
    if (m_OcclusionCulling)
        flags |= CameraCullingParameters::kCullFlagOcclusionCull;
    CameraCullingParameters parameters(*this, flags);
    if (replacement != nullptr)
    {
        parameters.explicitShaderReplace = replacement;
        parameters.explicitShaderReplaceTagID = tag.empty() ? -1 : shadertag::GetShaderTagID(tag);
    }
    CustomCull(parameters, results);
}

void Camera::CustomCull(const CameraCullingParameters& parameters, CullResults& results)
{
    if (m_IsCulling)
    {
        DebugStringToFile("Recursive culling with the same camera is not possible.", 0, __FILE__, __LINE__,
            kLogModeError, GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    MessageData data;
    SendMessageAny(kPreCull, data);
    FireManagedCameraEvent(kCameraEventPreCull, *this);
    const bool force = (parameters.flags & CameraCullingParameters::kCullFlagForceEvenIfCameraIsNotActive) != 0;
    if (!(IsActive() && GetEnabled()) && !force)
        return;
    CullingMark culling(m_IsCulling);
    PrepareSceneCullingParameters(parameters, CalculateRenderingPath(), results);
    if (parameters.explicitShaderReplace != nullptr)
    {
        results.replacementShader = parameters.explicitShaderReplace;
        results.replacementTagID = parameters.explicitShaderReplaceTagID;
    }
    else
    {
        results.replacementShader = GetReplacementShader();
        results.replacementTagID = m_ReplacementTag.empty() ? -1 : shadertag::GetShaderTagID(m_ReplacementTag);
    }
    if (s_SceneRenderer != nullptr)
        s_SceneRenderer->CullScene(*this, results);
    results.isCulled = true;
}

void Camera::PrepareSceneCullingParameters(
    const CameraCullingParameters& parameters, int renderingPath, CullResults& results) const
{
    SceneCullingParameters& scene = results.sceneCullParameters;
    CalculateCullingParameters(scene);
    scene.cameraType = m_CameraType;
    scene.renderingPath = renderingPath;
    scene.isForwardPath = renderingPath == 1;
    scene.cullLights = (parameters.flags & CameraCullingParameters::kCullFlagNeedsLighting) != 0;
    // Scene culling uses occlusion only when the data is mapped as well.
    scene.useOcclusionCulling = (parameters.flags & CameraCullingParameters::kCullFlagOcclusionCull) != 0;
}

void Camera::CalculateCullingParameters(CullingParameters& parameters) const
{
    parameters.worldToClipMatrix = GetWorldToClipMatrix();
    Plane planes[6];
    float baseFarDistance = 0.0f;
    CalculateFrustumPlanes(planes, parameters.worldToClipMatrix, m_FarClip, baseFarDistance, false);
    CalculateCustomCullingParameters(parameters, planes, 6);
    if (m_LayerCullSpherical)
    {
        std::copy(m_LayerCullDistances, m_LayerCullDistances + 32, parameters.layerFarCullDistances);
        parameters.layerCull = CullingParameters::kLayerCullSpherical;
    }
    else
    {
        CalculateFarCullDistances(parameters.layerFarCullDistances, baseFarDistance);
        parameters.layerCull = CullingParameters::kLayerCullPlanar;
    }
}

void Camera::CalculateCustomCullingParameters(CullingParameters& parameters, const Plane* planes, int count) const
{
    parameters.isOrthographic = m_Orthographic;
    parameters.position = GetPosition();
    parameters.fieldOfView = GetFov();
    parameters.orthoSize = m_OrthographicSize;
    parameters.cameraPixelHeight = static_cast<int>(GetCameraRect(false).height);
    parameters.cullingPlaneCount = std::min(count, static_cast<int>(CullingParameters::kMaxPlanes));
    std::copy(planes, planes + parameters.cullingPlaneCount, parameters.cullingPlanes);
    parameters.layerCull = CullingParameters::kLayerCullNone;
    parameters.cullingMask = GetCullingMask();
}

void Camera::CalculateFarCullDistances(float* out32, float baseFarDistance) const
{
    for (int layer = 0; layer < 32; ++layer)
        out32[layer]
            = baseFarDistance + (m_LayerCullDistances[layer] != 0.0f ? m_LayerCullDistances[layer] : m_FarClip);
}

void Camera::CalculateFrustumPlanes(
    Plane* out6, const Matrix4x4f& worldToClip, float farPlane, float& baseFarDistance, bool forceImplicit) const
{
    ExtractProjectionPlanes(worldToClip, out6);
    if (!m_ImplicitWorldToCameraMatrix && !forceImplicit)
    {
        baseFarDistance = out6[5].distance - farPlane;
        return;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Vector3f forward = -cameraToWorld.GetAxisZ();
    const float length = Magnitude(forward);
    forward = length < Vector3f::epsilon ? Vector3f(0.0f, 0.0f, 0.0f) : forward / length;
    const Vector3f position = cameraToWorld.GetPosition();
    out6[4].SetNormalAndPosition(forward, position);
    out6[4].distance -= m_NearClip;
    out6[5].SetNormalAndPosition(-forward, position);
    baseFarDistance = out6[5].distance;
    out6[5].distance += farPlane;
}
