#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraScriptImageEffects.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(Camera)
IMPLEMENT_OBJECT_SERIALIZE(Camera)

namespace
{
void OnCameraTransformChanged(void* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->TransformChanged();
}

// An explicit projection with oblique near-plane terms.
bool HasObliqueTerms(const Matrix4x4f& projection)
{
    return projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f;
}

int QualityAntiAliasing()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

void CameraError(const char* message, const Camera* camera)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError, camera->GetInstanceID());
}

IVRDevice* EnabledVRDevice()
{
    IVRDevice* device = GetIVRDevice();
    return device != nullptr && device->GetEnabled() ? device : nullptr;
}
} // namespace

void RegisterClass_Camera()
{
    Object::RegisterInitializeClassCallback(
        kClassIDCamera, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, &Camera::CleanupClass);
}

void Camera::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "is ortho graphic", "orthographic");
    Velto::GameObject::RegisterMessageHandler(
        kClassIDCamera, kTransformChanged, &OnCameraTransformChanged, MessageIdentifier::kIntParameter);
    keywords::Create("SOFTPARTICLES_ON");
    keywords::Create("VELTO_HDR_ON");
    keywords::Create("VELTO_COLORSPACE_GAMMA");
    ImageFilters::InitializeClass();
    InstallScriptImageEffects();
}

void Camera::CleanupClass()
{
    UninstallScriptImageEffects();
    ImageFilters::CleanupClass();
}

Camera::Camera(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_WorldToCameraMatrix(Matrix4x4f::identity)
    , m_ProjectionMatrix(Matrix4x4f::identity)
    , m_WorldToClipMatrix(Matrix4x4f::identity)
    , m_SkyboxProjectionMatrix(Matrix4x4f::identity)
    , m_FieldOfView(60.0f)
    , m_TargetColorBufferCount(1)
    , m_CurrentTargetTexture(nullptr)
    , m_TargetDisplay(0)
    , m_TargetEye(3)
    , m_ClearFlags(kSkybox)
    , m_BackGroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f)
    , m_NormalizedViewPortRect(0.0f, 0.0f, 0.0f, 0.0f)
    , m_Depth(0.0f)
    , m_Velocity(0.0f, 0.0f, 0.0f)
    , m_LastPosition(0.0f, 0.0f, 0.0f)
    , m_OrthographicSize(5.0f)
    , m_NearClip(0.3f)
    , m_FarClip(1000.0f)
    , m_RenderingPath(-1)
    , m_Aspect(1.0f)
    , m_OpaqueSortMode(0)
    , m_TransparencySortMode(0)
    , m_DepthTextureMode(0)
    , m_DirtyWorldToCameraMatrix(true)
    , m_DirtyProjectionMatrix(true)
    , m_DirtyWorldToClipMatrix(true)
    , m_DirtySkyboxProjectionMatrix(true)
    , m_ImplicitWorldToCameraMatrix(true)
    , m_ImplicitProjectionMatrix(true)
    , m_ImplicitSkyboxProjectionMatrix(true)
    , m_ImplicitStereoViewMatrices(true)
    , m_ImplicitStereoProjectionMatrices(true)
    , m_ImplicitAspect(true)
    , m_ImplicitFieldOfView(true)
    , m_Orthographic(false)
    , m_OcclusionCulling(true)
    , m_LayerCullSpherical(false)
    , m_HDR(false)
    , m_UsingHDR(false)
    , m_IsRendering(false)
    , m_IsRenderingStereo(false)
    , m_IsCulling(false)
    , m_ClearStencilAfterLightingPass(false)
    , m_StereoSeparation(0.022f)
    , m_StereoConvergence(10.0f)
    , m_CameraType(kGameCameraType)
    , m_StereoMirrorMode(false)
    , m_ImageFilters(nullptr)
    , m_DepthTexture(nullptr)
    , m_DepthNormalsTexture(nullptr)
    , m_RenderLoop(nullptr)
    , m_RenderEvents(nullptr)
{
    for (int eye = 0; eye < 2; ++eye)
        m_StereoViewMatrices[eye] = m_StereoProjectionMatrices[eye] = Matrix4x4f::identity;
    std::fill(m_TargetBuffersOriginatedFrom, m_TargetBuffersOriginatedFrom + kMaxColorBuffers, nullptr);
    std::fill(m_LayerCullDistances, m_LayerCullDistances + 32, 0.0f);
}

Camera::~Camera()
{
    VELTO_DELETE(m_ImageFilters, kMemRenderer);
    DeleteRenderLoop(m_RenderLoop);
    if (m_RenderEvents != nullptr)
        m_RenderEvents->RemoveAllCommandBuffers();
    VELTO_DELETE(m_RenderEvents, kMemRenderer);
}

RenderLoop& Camera::GetRenderLoop()
{
    if (m_RenderLoop == nullptr)
        m_RenderLoop = CreateRenderLoop(*this);
    return *m_RenderLoop;
}

RenderEventsContext& Camera::GetRenderEventsContext()
{
    if (m_RenderEvents == nullptr)
        m_RenderEvents = VELTO_NEW(RenderEventsContext, kMemRenderer)(kRenderCameraEventCount);
    return *m_RenderEvents;
}

RenderTexture* Camera::GetBuiltinRenderTexture(int type)
{
    if (type == kBuiltinRenderTextureCameraTarget)
        return m_CurrentTargetTexture;
    if (type == kBuiltinRenderTextureDepth)
        return m_DepthTexture;
    if (type == kBuiltinRenderTextureDepthNormals)
        return m_DepthNormalsTexture;
    return m_RenderLoop != nullptr || type == kBuiltinRenderTextureCurrentActive
        ? GetRenderLoopTempBuffer(m_RenderLoop, static_cast<BuiltinRenderTextureType>(type))
        : nullptr;
}

ImageFilters& Camera::GetImageFilters()
{
    if (m_ImageFilters == nullptr)
        m_ImageFilters = VELTO_NEW(ImageFilters, kMemRenderer)();
    return *m_ImageFilters;
}

bool Camera::HasImageFilters() const
{
    return m_ImageFilters != nullptr && m_ImageFilters->HasFilters();
}

void Camera::Reset()
{
    Super::Reset();
    m_FieldOfView = 60.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_ClearFlags = kSkybox;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_Depth = 0.0f;
    m_RenderingPath = -1;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    m_OrthographicSize = 5.0f;
    m_Orthographic = false;
    m_Aspect = 1.0f;
    m_OpaqueSortMode = 0;
    m_TransparencySortMode = 0;
    m_HDR = false;
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
    MarkProjectionDirty();
}

void Camera::MainThreadCleanup()
{
    CleanupAfterRendering(nullptr);
    Super::MainThreadCleanup();
}

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadFromDisk) == 0 && IsAddedToManager())
        ReAddToManager();
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
    MarkProjectionDirty();
    WindowSizeHasChanged();
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::max(-1, std::min(3, m_RenderingPath));
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    WindowSizeHasChanged();
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
}

void Camera::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

void Camera::ReAddToManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    manager->RemoveCamera(this);
    manager->AddCamera(this);
}

// ---- settings ----

void Camera::SetFov(float fov)
{
    m_FieldOfView = fov;
    m_ImplicitFieldOfView = false;
    MarkProjectionDirty();
}

void Camera::ResetFieldOfView()
{
    m_ImplicitFieldOfView = true;
    m_FieldOfView = 60.0f;
}

float Camera::GetFov() const
{
    IVRDevice* device = EnabledVRDevice();
    if (m_ImplicitFieldOfView && device != nullptr && device->GetOverrideFieldOfView() && GetStereoEnabled()
        && IsWorldPlaying() && m_CameraType == kGameCameraType)
        m_FieldOfView = device->GetFieldOfView();
    return m_FieldOfView;
}

void Camera::SetNear(float value)
{
    m_NearClip = value;
    MarkProjectionDirty();
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

void Camera::ResetAspect()
{
    m_ImplicitAspect = true;
    MarkProjectionDirty();
    const Rectf rect = GetCameraRect(true);
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
}

float Camera::GetAspect() const
{
    IVRDevice* device = EnabledVRDevice();
    if (m_ImplicitAspect && device != nullptr && device->GetOverrideAspect() && GetStereoEnabled() && IsWorldPlaying()
        && m_CameraType == kGameCameraType)
        return device->GetAspect();
    return m_Aspect;
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsActive() && GetEnabled())
        ReAddToManager();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    WindowSizeHasChanged();
}

void Camera::SetScreenViewportRect(const Rectf& pixels)
{
    const Rectf target = GetTargetRect();
    if (target.width > 0.0f && target.height > 0.0f)
        SetNormalizedViewportRect(Rectf((pixels.x - target.x) / target.width, (pixels.y - target.y) / target.height,
            pixels.width / target.width, pixels.height / target.height));
    else
        SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 0.0f));
}

void Camera::SetTargetDisplay(int display)
{
    m_TargetDisplay = display;
    WindowSizeHasChanged();
}

void Camera::SetLayerCullDistances(const float distances[32])
{
    std::copy(distances, distances + 32, m_LayerCullDistances);
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = PPtr<Shader>(shader);
    m_ReplacementTag = tag;
}

Shader* Camera::GetReplacementShader() const
{
    return m_ReplacementShader;
}

// ---- targets ----

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    if (texture != nullptr)
    {
        color = texture->GetColorSurfaceHandle();
        depth = texture->GetDepthSurfaceHandle();
    }
    else if (IsGfxDevice())
    {
        color = GetGfxDevice().GetBackBufferColorSurface();
        depth = GetGfxDevice().GetBackBufferDepthSurface();
    }
    RenderTexture* sources[1] = { texture };
    SetTargetTextureBuffers(texture, 1, &color, depth, sources);
}

void Camera::SetTargetBuffers(
    int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* const* sources)
{
    SetTargetTextureBuffers(nullptr, count, colors, depth, sources);
}

void Camera::SetTargetBuffersScript(
    int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* const* sources)
{
    count = std::max(1, std::min(count, static_cast<int>(kMaxColorBuffers)));
    RenderSurfaceHandle resolved[kMaxColorBuffers];
    bool anyScreen = false;
    bool anyTexture = false;
    for (int i = 0; i < count; ++i)
    {
        resolved[i] = colors[i];
        const bool screen = !colors[i].IsValid() || colors[i].object->backBuffer;
        if (!colors[i].IsValid() && IsGfxDevice())
            resolved[i] = GetGfxDevice().GetBackBufferColorSurface();
        (screen ? anyScreen : anyTexture) = true;
    }
    if (anyScreen && anyTexture)
    {
        CameraError("You're trying to mix color buffers from RenderTexture and from screen.", this);
        return;
    }
    const bool depthScreen = !depth.IsValid() || depth.object->backBuffer;
    if (depthScreen != anyScreen)
    {
        CameraError("You're trying to mix color and depth buffers from RenderTexture and from screen.", this);
        return;
    }
    if (!depth.IsValid() && IsGfxDevice())
        depth = GetGfxDevice().GetBackBufferDepthSurface();
    if (resolved[0].IsValid())
    {
        const int width = resolved[0].object->width;
        const int height = resolved[0].object->height;
        bool sameSize = !depth.IsValid() || (depth.object->width == width && depth.object->height == height);
        for (int i = 1; i < count; ++i)
            sameSize = sameSize && resolved[i].IsValid() && resolved[i].object->width == width
                && resolved[i].object->height == height;
        if (!sameSize)
        {
            CameraError("Camera.SetTargetBuffers can only accept RenderBuffers with same size.", this);
            return;
        }
    }
    SetTargetTextureBuffers(nullptr, count, resolved, depth, sources);
}

void Camera::SetTargetTextureBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
    RenderSurfaceHandle depth, RenderTexture* const* sources)
{
    const bool sameTexture = m_TargetTexture.GetInstanceID() == (texture != nullptr ? texture->GetInstanceID() : 0);
    bool sameBuffers = count == m_TargetColorBufferCount && depth == m_TargetDepthBuffer;
    for (int i = 0; sameBuffers && i < count; ++i)
        sameBuffers = colors[i] == m_TargetColorBuffers[i];
    if (sameTexture && (sameBuffers || texture != nullptr))
        return;
    RenderManager* manager = GetRenderManagerPtr();
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCamera() == this;
    const bool hadTarget = GetTargetTexture() != nullptr;
    m_TargetTexture = PPtr<RenderTexture>(texture);
    for (int i = 0; i < kMaxColorBuffers; ++i)
    {
        m_TargetColorBuffers[i] = i < count ? colors[i] : RenderSurfaceHandle();
        m_TargetBuffersOriginatedFrom[i] = i < count && sources != nullptr ? sources[i] : nullptr;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    WindowSizeHasChanged();
    if (IsAddedToManager())
        ReAddToManager();
    if (wasCurrent && hadTarget && texture != nullptr && manager != nullptr)
        manager->SetCurrentCamera(this);
}

void Camera::OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture)
{
    RenderTexture* target = GetTargetTexture();
    if (texture != nullptr && texture == target && texture->IsPersistent())
    {
        m_TargetColorBuffers[0] = RenderSurfaceHandle();
        m_TargetDepthBuffer = RenderSurfaceHandle();
        m_TargetColorBufferCount = 1;
        return;
    }
    // Any of the target buffers may be the surface going: each would be a handle to freed memory.
    bool ours = (texture != nullptr && texture == target) || (surface.IsValid() && surface == m_TargetDepthBuffer);
    for (int i = 0; !ours && i < m_TargetColorBufferCount; ++i)
        ours = (surface.IsValid() && surface == m_TargetColorBuffers[i])
            || (texture != nullptr && texture == m_TargetBuffersOriginatedFrom[i]);
    if (!ours)
        return;
    SetTargetTexture(nullptr);
    CameraError("Releasing render texture that is set as Camera.targetTexture!", this);
}

// ---- matrices ----

Vector3f Camera::GetPosition() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        Velto::GameObject* gameObject = GetGameObjectPtr();
        Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
        m_WorldToCameraMatrix.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        if (transform != nullptr)
            m_WorldToCameraMatrix *= transform->GetWorldToLocalMatrixNoScale();
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    return m_CameraToWorldMatrix.Get(GetWorldToCameraMatrix());
}

Matrix4x4f Camera::GetImplicitProjectionMatrix(float nearValue) const
{
    Matrix4x4f result;
    if (m_Orthographic)
    {
        const float aspect = GetAspect();
        result.SetOrtho(-m_OrthographicSize * aspect, m_OrthographicSize * aspect, -m_OrthographicSize,
            m_OrthographicSize, nearValue, m_FarClip);
    }
    else
        result.SetPerspective(GetFov(), GetAspect(), nearValue, m_FarClip);
    return result;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        m_ProjectionMatrix = GetImplicitProjectionMatrix(m_NearClip);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_DirtyWorldToClipMatrix)
    {
        MultiplyMatrices4x4(&GetProjectionMatrix(), &GetWorldToCameraMatrix(), &m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetClipToWorldMatrix() const
{
    return m_ClipToWorldMatrix.Get(GetWorldToClipMatrix());
}

Matrix4x4f Camera::GetSkyboxProjectionMatrix(float nearValue) const
{
    if (m_ImplicitSkyboxProjectionMatrix)
    {
        if (m_DirtySkyboxProjectionMatrix)
        {
            m_SkyboxProjectionMatrix = GetImplicitProjectionMatrix(m_NearClip);
            m_DirtySkyboxProjectionMatrix = false;
        }
        return GetImplicitProjectionMatrix(nearValue);
    }
    const Matrix4x4f& m = m_SkyboxProjectionMatrix;
    const float n = m_NearClip;
    const float k = nearValue / n;
    const float w = 2.0f * n / m.Get(0, 0);
    const float h = 2.0f * n / m.Get(1, 1);
    const float cx = (m.Get(0, 2) + 1.0f) * 0.5f;
    const float cy = (m.Get(1, 2) + 1.0f) * 0.5f;
    Matrix4x4f result;
    result.SetPerspective(w * (cx - 1.0f) * k, w * cx * k, h * cy * k, h * (cy - 1.0f) * k, nearValue, m_FarClip);
    return result;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    if (!HasObliqueTerms(matrix))
    {
        m_SkyboxProjectionMatrix = matrix;
        m_ImplicitSkyboxProjectionMatrix = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    MarkProjectionDirty();
}

float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjectionMatrix)
        return m_NearClip;
    const Matrix4x4f& m = m_ProjectionMatrix;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && m.Get(row, column) != 0.0f)
                return m_NearClip;
    const Vector3f row2(m.Get(2, 0), m.Get(2, 1), m.Get(2, 2));
    const Vector3f row3(m.Get(3, 0), m.Get(3, 1), m.Get(3, 2));
    return -(m.Get(3, 3) + m.Get(2, 3)) / Magnitude(row3 + row2);
}

float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjectionMatrix)
        return m_FarClip;
    const Matrix4x4f& m = m_ProjectionMatrix;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && m.Get(row, column) != 0.0f)
                return m_FarClip;
    const Vector3f row2(m.Get(2, 0), m.Get(2, 1), m.Get(2, 2));
    const Vector3f row3(m.Get(3, 0), m.Get(3, 1), m.Get(3, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(row3 - row2);
}

void Camera::SetStereoViewMatrices(const Matrix4x4f& left, const Matrix4x4f& right)
{
    m_StereoViewMatrices[0] = left;
    m_StereoViewMatrices[1] = right;
    m_ImplicitStereoViewMatrices = false;
}

void Camera::SetStereoProjectionMatrices(const Matrix4x4f& left, const Matrix4x4f& right)
{
    m_StereoProjectionMatrices[0] = left;
    m_StereoProjectionMatrices[1] = right;
    m_ImplicitStereoProjectionMatrices = false;
}

const Matrix4x4f& Camera::GetStereoViewMatrix(int eye) const
{
    if (IVRDevice* device = EnabledVRDevice())
        if (m_ImplicitStereoViewMatrices)
            m_StereoViewMatrices[eye] = device->GetViewMatrix(static_cast<StereoscopicEye>(eye));
    return m_StereoViewMatrices[eye];
}

const Matrix4x4f& Camera::GetStereoProjectionMatrix(int eye) const
{
    if (IVRDevice* device = EnabledVRDevice())
        if (m_ImplicitStereoProjectionMatrices)
            m_StereoProjectionMatrices[eye] = device->GetProjectionMatrix(static_cast<StereoscopicEye>(eye));
    return m_StereoProjectionMatrices[eye];
}

void Camera::SetTemporarySettings(const CameraTemporarySettings& settings)
{
    m_RenderingPath = settings.renderingPath;
    m_FieldOfView = settings.fieldOfView;
    m_Aspect = settings.aspect;
    m_ImplicitAspect = settings.implicitAspect;
    m_ImplicitFieldOfView = settings.implicitFieldOfView;
    MarkProjectionDirty();
}

void Camera::GetTemporarySettings(CameraTemporarySettings& settings) const
{
    settings.renderingPath = m_RenderingPath;
    settings.fieldOfView = m_FieldOfView;
    settings.aspect = m_Aspect;
    settings.implicitAspect = m_ImplicitAspect;
    settings.implicitFieldOfView = m_ImplicitFieldOfView;
}

void Camera::SaveMatrixState(MatrixState& state) const
{
    state.worldToCamera = m_WorldToCameraMatrix;
    state.projection = m_ProjectionMatrix;
    state.skyboxProjection = m_SkyboxProjectionMatrix;
    state.implicitWorldToCamera = m_ImplicitWorldToCameraMatrix;
    state.implicitProjection = m_ImplicitProjectionMatrix;
    state.implicitSkyboxProjection = m_ImplicitSkyboxProjectionMatrix;
}

void Camera::RestoreMatrixState(const MatrixState& state)
{
    m_WorldToCameraMatrix = state.worldToCamera;
    m_ProjectionMatrix = state.projection;
    m_SkyboxProjectionMatrix = state.skyboxProjection;
    m_ImplicitWorldToCameraMatrix = state.implicitWorldToCamera;
    m_ImplicitProjectionMatrix = state.implicitProjection;
    m_ImplicitSkyboxProjectionMatrix = state.implicitSkyboxProjection;
    m_DirtyWorldToCameraMatrix = true;
    MarkProjectionDirty();
}

void Camera::CopyFrom(const Camera& other)
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::GameObject* otherObject = other.GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    Velto::Transform* otherTransform = otherObject != nullptr ? otherObject->QueryComponentTransform() : nullptr;
    if (transform != nullptr && otherTransform != nullptr)
    {
        transform->SetLocalScale(otherTransform->GetLocalScale());
        transform->SetPosition(otherTransform->GetPosition());
        transform->SetRotation(NormalizeSafe(otherTransform->GetRotation()));
    }
    if (gameObject != nullptr && otherObject != nullptr)
        gameObject->SetLayer(static_cast<int>(otherObject->GetLayer()));
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_ImplicitFieldOfView = other.m_ImplicitFieldOfView;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    std::copy(other.m_TargetColorBuffers, other.m_TargetColorBuffers + kMaxColorBuffers, m_TargetColorBuffers);
    std::copy(other.m_TargetBuffersOriginatedFrom, other.m_TargetBuffersOriginatedFrom + kMaxColorBuffers,
        m_TargetBuffersOriginatedFrom);
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_ClearStencilAfterLightingPass = other.m_ClearStencilAfterLightingPass;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoConvergence = other.m_StereoConvergence;
    m_StereoMirrorMode = other.m_StereoMirrorMode;
    m_TargetDisplay = other.m_TargetDisplay;
    m_TargetEye = other.m_TargetEye;
    m_RenderingPath = other.m_RenderingPath;
    std::copy(other.m_LayerCullDistances, other.m_LayerCullDistances + 32, m_LayerCullDistances);
    m_OpaqueSortMode = other.m_OpaqueSortMode;
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    m_CameraType = other.m_CameraType;
    // A copied target may move the camera between the manager's lists.
    if (IsAddedToManager())
        ReAddToManager();
}

void Camera::TransformChanged()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// ---- rects ----

Rectf Camera::GetTargetRect() const
{
    if (RenderTexture* texture = GetTargetTexture())
        return Rectf(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    const RenderSurfaceHandle color = m_TargetColorBuffers[0];
    if (color.IsValid() && !color.object->backBuffer)
        return Rectf(0.0f, 0.0f, static_cast<float>(color.object->width), static_cast<float>(color.object->height));
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return Rectf();
    return Rectf(0.0f, 0.0f, static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
}

Rectf Camera::GetCameraRect(bool) const
{
    const Rectf target = GetTargetRect();
    const Rectf& v = m_NormalizedViewPortRect;
    const float x = target.x + target.width * v.x;
    const float y = target.y + target.height * v.y;
    const float w = target.width * v.width;
    const float h = target.height * v.height;
    const float x0 = std::max(x, target.x);
    const float y0 = std::max(y, target.y);
    return Rectf(x0, y0, std::max(0.0f, std::min(x + w, target.x + target.width) - x0),
        std::max(0.0f, std::min(y + h, target.y + target.height) - y0));
}

RectT<int> Camera::GetScreenViewportRectInt() const
{
    return RectfToRectInt(GetCameraRect(true));
}

Rectf Camera::GetRenderRectangle() const
{
    RenderTexture* target = GetTargetTexture();
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != target)
        return Rectf(0.0f, 0.0f, static_cast<float>(m_CurrentTargetTexture->GetWidth()),
            static_cast<float>(m_CurrentTargetTexture->GetHeight()));
    return GetCameraRect(false);
}

void Camera::WindowSizeHasChanged()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

// ---- stereo ----

bool Camera::GetStereoEnabled() const
{
    IVRDevice* device = GetIVRDevice();
    const bool vr = device != nullptr && device->GetActive() && m_TargetEye != 0;
    if (GetTargetTexture() != nullptr && !m_IsRenderingStereo)
        return false;
    ScreenManager* screen = GetScreenManagerPtr();
    return (screen != nullptr && screen->IsStereoscopic()) || vr;
}

float Camera::GetStereoSeparation() const
{
    IVRDevice* device = GetIVRDevice();
    if (m_ImplicitStereoViewMatrices && device != nullptr && device->GetOverrideStereoSeparation())
        return device->GetStereoSeparation();
    return m_StereoSeparation;
}

int Camera::GetStereoEyeBegin() const
{
    if (m_StereoMirrorMode)
        return 0;
    return (m_TargetEye & 1) != 0 ? 0 : 1;
}

int Camera::GetStereoEyeEnd() const
{
    return !m_StereoMirrorMode && (m_TargetEye & 2) != 0 ? 2 : 1;
}

bool Camera::IsSingleCullStereoCamera() const
{
    if (GetStereoEnabled() && m_ImplicitStereoViewMatrices && m_ImplicitStereoProjectionMatrices && m_TargetEye == 3)
        return true;
    return m_StereoMirrorMode;
}

// ---- decisions ----

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 0.00001f || v.height <= 0.00001f)
        return false;
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    if (!m_Orthographic)
        return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
    return std::fabs(m_OrthographicSize) >= 0.000001f;
}

int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == -1)
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings != nullptr ? settings->GetRenderingPathRuntime() : 1;
    }
    if (path != 2 && path != 3)
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool capable = path == 2 ? caps.hasDeferredLighting : caps.hasDeferredShading;
    if (!capable || m_Orthographic || !caps.hasRenderToTexture || HasObliqueTerms(GetProjectionMatrix()))
        return 1;
    return path;
}

bool Camera::CalculateUsingHDR() const
{
    if (!m_HDR)
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!IsGfxDevice() || !caps.SupportsRenderTextureFormat(GetGfxDevice().GetDefaultHDRRTFormat()))
        return false;
    const int path = CalculateRenderingPath();
    if (QualityAntiAliasing() != 0 && path != 2 && path != 3)
        return false;
    return path != 3 || caps.hasMRTMixedBitDepth;
}

std::vector<std::string> Camera::GetHDRWarnings() const
{
    std::vector<std::string> warnings;
    const int path = CalculateRenderingPath();
    if (QualityAntiAliasing() > 0 && path == 1)
        warnings.push_back(
            "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will "
            "render without HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.");
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!IsGfxDevice() || !caps.SupportsRenderTextureFormat(GetGfxDevice().GetDefaultHDRRTFormat()))
        warnings.push_back(
            "HDR RenderTexture format is not supported on this platform. This camera will render without HDR "
            "buffers.");
    if (path == 3 && !caps.hasMRTMixedBitDepth)
        warnings.push_back(
            "HDR in combination with Deferred Shading Rendering Path requires mixed bit depth MRTs, which are "
            "not available on this platform. This camera will render without HDR buffers.");
    return warnings;
}

int Camera::CalculateAntiAliasingForRT() const
{
    RenderTexture* target = GetTargetTexture();
    const int path = CalculateRenderingPath();
    if (target != nullptr && GetGraphicsCaps().hasMultiSample && path != 2 && path != 3)
        return std::max(1, target->GetAntiAliasing());
    return 1;
}

bool Camera::CalculateNeedsToRenderIntoRT() const
{
    const int path = CalculateRenderingPath();
    if (path == 2 || path == 3)
        return true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasMultiSample && QualityAntiAliasing() > 1 && !caps.hasMultiSampledScreenWithRT)
        return false;
    return m_ImageFilters != nullptr && !m_ImageFilters->GetOpaqueFilters().empty();
}

bool Camera::GetUsesScreenForCompositing(bool needsRT) const
{
    if (needsRT || GetTargetTexture() != nullptr)
        return false;
    const RenderSurfaceHandle color = m_TargetColorBuffers[0];
    if (color.IsValid() && !color.object->backBuffer)
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (QualityAntiAliasing() > 1 && caps.hasMultiSample && !caps.hasMultiSampledScreenWithRT)
        return true;
    return m_ClearFlags != kSkybox && m_ClearFlags != kSolidColor;
}

bool Camera::CalculateCanDoShadows() const
{
    // Shadows are decided by the shadow passes, which install no answer yet.
    return GetGraphicsCaps().hasShadows && !HasObliqueTerms(GetProjectionMatrix());
}

float Camera::CalculateShadowDistance() const
{
    QualitySettings* quality = GetQualitySettingsPtr();
    const float distance = quality != nullptr ? quality->GetShadowDistanceForRendering() : m_FarClip;
    return std::min(m_FarClip, distance);
}

// ---- coordinates ----

Vector3f Camera::ViewportToScreenPoint(const Vector3f& v) const
{
    const Rectf rect = GetCameraRect(true);
    return Vector3f(rect.x + v.x * rect.width, rect.y + v.y * rect.height, v.z);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& s) const
{
    const Rectf rect = GetCameraRect(true);
    return Vector3f((s.x - rect.x) / rect.width, (s.y - rect.y) / rect.height, s.z);
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& s) const
{
    Vector3f out;
    CameraUnProject(s, GetCameraToWorldMatrix(), GetClipToWorldMatrix(), GetScreenViewportRectInt(), out, false);
    return out;
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& v) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(v));
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok) const
{
    Vector3f out;
    const bool projected
        = CameraProject(p, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), GetScreenViewportRectInt(), out, false);
    if (ok != nullptr)
        *ok = projected;
    return out;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(p));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& v) const
{
    const float t = (v.z - m_NearClip) / m_FarClip;
    const Vector3f ndc(2.0f * v.x - 1.0f, 2.0f * v.y - 1.0f, 2.0f * t - 1.0f);
    Matrix4x4f inverse;
    Matrix4x4f::Invert_Full(GetProjectionMatrix(), inverse);
    Vector3f point;
    if (!inverse.PerspectiveMultiplyPoint3(ndc, point))
        point = Vector3f(0.0f, 0.0f, 0.0f);
    point.z = v.z;
    return point;
}

void Camera::ScreenPointToRay(const Vector2f& s, Vector3f& origin, Vector3f& direction) const
{
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Matrix4x4f clipToWorld = GetClipToWorldMatrix();
    const RectT<int> viewport = GetScreenViewportRectInt();
    Vector3f farPoint;
    bool ok = CameraUnProject(Vector3f(s.x, s.y, m_NearClip), cameraToWorld, clipToWorld, viewport, origin, false);
    if (m_Orthographic)
        direction = -cameraToWorld.GetAxisZ();
    else
    {
        ok = CameraUnProject(
                 Vector3f(s.x, s.y, m_NearClip + 1000.0f), cameraToWorld, clipToWorld, viewport, farPoint, false)
            && ok;
        direction = farPoint - origin;
    }
    if (!ok)
    {
        origin = cameraToWorld.GetPosition();
        direction = Vector3f(0.0f, 0.0f, 1.0f);
        return;
    }
    direction = Normalize(direction);
}

void Camera::ViewportPointToRay(const Vector2f& v, Vector3f& origin, Vector3f& direction) const
{
    const Vector3f screen = ViewportToScreenPoint(Vector3f(v.x, v.y, 0.0f));
    ScreenPointToRay(Vector2f(screen.x, screen.y), origin, direction);
}

float Camera::CalculateNearPlaneWorldSpaceLength() const
{
    const Rectf rect = GetCameraRect(true);
    return Magnitude(ScreenToWorldPoint(Vector3f(rect.x, rect.y, m_NearClip))
        - ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, m_NearClip)));
}

float Camera::CalculateFarPlaneWorldSpaceLength() const
{
    const Rectf rect = GetCameraRect(true);
    return Magnitude(ScreenToWorldPoint(Vector3f(rect.x, rect.y, m_FarClip))
        - ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, m_FarClip)));
}
