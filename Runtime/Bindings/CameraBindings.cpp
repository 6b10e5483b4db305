// Camera: projection and view settings, matrices, viewport rectangles, masks, sort and rendering
// modes, stereo settings, coordinate conversions, per-layer culling distances and the oblique
// projection.
#include "VeltoEngineCameraBindings.gen.h"

#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<Camera> CameraArg;

const int kCullDistanceCount = 32;
const int kPreviewCullingLayer = 31;

// Reads the camera, or answers the neutral value with NullReferenceException pending.
template<class Result, class Read>
Result ReadCamera(CameraArg self, Read read)
{
    Camera* camera = self.GetReference();
    return camera != nullptr ? read(*camera) : Result();
}

template<class Change>
void ChangeCamera(CameraArg self, Change change)
{
    if (Camera* camera = self.GetReference())
        change(*camera);
}

float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

Vector4f MultiplyVector4(const Matrix4x4f& matrix, const Vector4f& v)
{
    Vector4f result;
    float* out = &result.x;
    for (int row = 0; row < 4; ++row)
        out[row]
            = matrix.Get(row, 0) * v.x + matrix.Get(row, 1) * v.y + matrix.Get(row, 2) * v.z + matrix.Get(row, 3) * v.w;
    return result;
}
} // namespace

// ---- projection ----
float Camera_Get_Custom_PropFieldOfView(CameraArg self)
{
    return ReadCamera<float>(self, [](Camera& camera) { return camera.GetFov(); });
}
void Camera_Set_Custom_PropFieldOfView(CameraArg self, float value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetFov(value); });
}
float Camera_Get_Custom_PropNearClipPlane(CameraArg self)
{
    return ReadCamera<float>(self, [](Camera& camera) { return camera.GetNear(); });
}
void Camera_Set_Custom_PropNearClipPlane(CameraArg self, float value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetNear(value); });
}
float Camera_Get_Custom_PropFarClipPlane(CameraArg self)
{
    return ReadCamera<float>(self, [](Camera& camera) { return camera.GetFar(); });
}
void Camera_Set_Custom_PropFarClipPlane(CameraArg self, float value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetFar(value); });
}
int Camera_Get_Custom_PropRenderingPath(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return camera.GetRenderingPath(); });
}
void Camera_Set_Custom_PropRenderingPath(CameraArg self, int value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetRenderingPath(value); });
}
int Camera_Get_Custom_PropActualRenderingPath(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return camera.CalculateRenderingPath(); });
}
// HDR reads back what the device and path allow, so it can be false after being set.
bool Camera_Get_Custom_PropHdr(CameraArg self)
{
    return ReadCamera<bool>(self, [](Camera& camera) { return camera.CalculateUsingHDR(); });
}
void Camera_Set_Custom_PropHdr(CameraArg self, bool value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetHDR(value); });
}
MonoArray* Camera_CUSTOM_GetHDRWarnings(CameraArg self)
{
    Camera* camera = self.GetReference();
    return camera != nullptr ? StringVectorToScripting(camera->GetHDRWarnings()) : nullptr;
}
float Camera_Get_Custom_PropOrthographicSize(CameraArg self)
{
    return ReadCamera<float>(self, [](Camera& camera) { return camera.GetOrthographicSize(); });
}
void Camera_Set_Custom_PropOrthographicSize(CameraArg self, float value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetOrthographicSize(value); });
}
bool Camera_Get_Custom_PropOrthographic(CameraArg self)
{
    return ReadCamera<bool>(self, [](Camera& camera) { return camera.GetOrthographic(); });
}
void Camera_Set_Custom_PropOrthographic(CameraArg self, bool value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetOrthographic(value); });
}
int Camera_Get_Custom_PropOpaqueSortMode(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return camera.GetOpaqueSortMode(); });
}
void Camera_Set_Custom_PropOpaqueSortMode(CameraArg self, int value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetOpaqueSortMode(value); });
}
int Camera_Get_Custom_PropTransparencySortMode(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return camera.GetTransparencySortMode(); });
}
void Camera_Set_Custom_PropTransparencySortMode(CameraArg self, int value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetTransparencySortMode(value); });
}
float Camera_Get_Custom_PropDepth(CameraArg self)
{
    return ReadCamera<float>(self, [](Camera& camera) { return camera.GetDepth(); });
}
void Camera_Set_Custom_PropDepth(CameraArg self, float value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetDepth(value); });
}
float Camera_Get_Custom_PropAspect(CameraArg self)
{
    return ReadCamera<float>(self, [](Camera& camera) { return camera.GetAspect(); });
}
void Camera_Set_Custom_PropAspect(CameraArg self, float value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetAspect(value); });
}

// ---- masks, colours and rectangles ----
int Camera_Get_Custom_PropCullingMask(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return static_cast<int>(camera.GetCullingMask()); });
}
void Camera_Set_Custom_PropCullingMask(CameraArg self, int value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetCullingMask(static_cast<unsigned>(value)); });
}
int Camera_Get_Custom_PropPreviewCullingLayer()
{
    return kPreviewCullingLayer;
}
int Camera_Get_Custom_PropEventMask(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return static_cast<int>(camera.GetEventMask()); });
}
void Camera_Set_Custom_PropEventMask(CameraArg self, int value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetEventMask(static_cast<unsigned>(value)); });
}
void Camera_CUSTOM_INTERNAL_get_backgroundColor(CameraArg self, ColorRGBAf& value)
{
    ChangeCamera(self, [&value](Camera& camera) { value = camera.GetBackgroundColor(); });
}
void Camera_CUSTOM_INTERNAL_set_backgroundColor(CameraArg self, const ColorRGBAf& value)
{
    ChangeCamera(self, [&value](Camera& camera) { camera.SetBackgroundColor(value); });
}
void Camera_CUSTOM_INTERNAL_get_rect(CameraArg self, Rectf& value)
{
    ChangeCamera(self, [&value](Camera& camera) { value = camera.GetNormalizedViewportRect(); });
}
void Camera_CUSTOM_INTERNAL_set_rect(CameraArg self, const Rectf& value)
{
    ChangeCamera(self, [&value](Camera& camera) { camera.SetNormalizedViewportRect(value); });
}
void Camera_CUSTOM_INTERNAL_get_pixelRect(CameraArg self, Rectf& value)
{
    ChangeCamera(self, [&value](Camera& camera) { value = camera.GetCameraRect(true); });
}
void Camera_CUSTOM_INTERNAL_set_pixelRect(CameraArg self, const Rectf& value)
{
    ChangeCamera(self, [&value](Camera& camera) { camera.SetScreenViewportRect(value); });
}
void Camera_Set_Custom_PropTargetTexture(CameraArg self, ReadOnlyScriptingObjectOfType<RenderTexture> value)
{
    RenderTexture* texture = value.GetPtr();
    ChangeCamera(self, [texture](Camera& camera) { camera.SetTargetTexture(texture); });
}
int Camera_Get_Custom_PropPixelWidth(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return camera.GetScreenViewportRectInt().width; });
}
int Camera_Get_Custom_PropPixelHeight(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return camera.GetScreenViewportRectInt().height; });
}

// ---- matrices ----
void Camera_CUSTOM_INTERNAL_get_cameraToWorldMatrix(CameraArg self, Matrix4x4f& value)
{
    ChangeCamera(self, [&value](Camera& camera) { value = camera.GetCameraToWorldMatrix(); });
}
void Camera_CUSTOM_INTERNAL_get_worldToCameraMatrix(CameraArg self, Matrix4x4f& value)
{
    ChangeCamera(self, [&value](Camera& camera) { value = camera.GetWorldToCameraMatrix(); });
}
void Camera_CUSTOM_INTERNAL_set_worldToCameraMatrix(CameraArg self, const Matrix4x4f& value)
{
    ChangeCamera(self, [&value](Camera& camera) { camera.SetWorldToCameraMatrix(value); });
}
void Camera_CUSTOM_INTERNAL_CALL_ResetWorldToCameraMatrix(CameraArg self)
{
    ChangeCamera(self, [](Camera& camera) { camera.ResetWorldToCameraMatrix(); });
}
void Camera_CUSTOM_INTERNAL_get_projectionMatrix(CameraArg self, Matrix4x4f& value)
{
    ChangeCamera(self, [&value](Camera& camera) { value = camera.GetProjectionMatrix(); });
}
void Camera_CUSTOM_INTERNAL_set_projectionMatrix(CameraArg self, const Matrix4x4f& value)
{
    ChangeCamera(self, [&value](Camera& camera) { camera.SetProjectionMatrix(value); });
}
void Camera_CUSTOM_INTERNAL_CALL_ResetProjectionMatrix(CameraArg self)
{
    ChangeCamera(self, [](Camera& camera) { camera.ResetProjectionMatrix(); });
}
void Camera_CUSTOM_INTERNAL_CALL_ResetAspect(CameraArg self)
{
    ChangeCamera(self, [](Camera& camera) { camera.ResetAspect(); });
}
void Camera_CUSTOM_INTERNAL_CALL_ResetFieldOfView(CameraArg self)
{
    ChangeCamera(self, [](Camera& camera) { camera.ResetFieldOfView(); });
}
void Camera_CUSTOM_INTERNAL_get_velocity(CameraArg self, Vector3f& value)
{
    ChangeCamera(self, [&value](Camera& camera) { value = camera.GetVelocity(); });
}
int Camera_Get_Custom_PropClearFlags(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return static_cast<int>(camera.GetClearFlags()); });
}
void Camera_Set_Custom_PropClearFlags(CameraArg self, int value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetClearFlags(static_cast<unsigned>(value)); });
}

// ---- stereo ----
bool Camera_Get_Custom_PropStereoEnabled(CameraArg self)
{
    return ReadCamera<bool>(self, [](Camera& camera) { return camera.GetStereoEnabled(); });
}
float Camera_Get_Custom_PropStereoSeparation(CameraArg self)
{
    return ReadCamera<float>(self, [](Camera& camera) { return camera.GetStereoSeparation(); });
}
void Camera_Set_Custom_PropStereoSeparation(CameraArg self, float value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetStereoSeparation(value); });
}
float Camera_Get_Custom_PropStereoConvergence(CameraArg self)
{
    return ReadCamera<float>(self, [](Camera& camera) { return camera.GetStereoConvergence(); });
}
void Camera_Set_Custom_PropStereoConvergence(CameraArg self, float value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetStereoConvergence(value); });
}
int Camera_Get_Custom_PropCameraType(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return camera.GetCameraType(); });
}
void Camera_Set_Custom_PropCameraType(CameraArg self, int value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetCameraType(value); });
}
bool Camera_Get_Custom_PropStereoMirrorMode(CameraArg self)
{
    return ReadCamera<bool>(self, [](Camera& camera) { return camera.GetStereoMirrorMode(); });
}
void Camera_Set_Custom_PropStereoMirrorMode(CameraArg self, bool value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetStereoMirrorMode(value); });
}
void Camera_CUSTOM_INTERNAL_CALL_SetStereoViewMatrices(
    CameraArg self, const Matrix4x4f& leftMatrix, const Matrix4x4f& rightMatrix)
{
    ChangeCamera(self, [&](Camera& camera) { camera.SetStereoViewMatrices(leftMatrix, rightMatrix); });
}
void Camera_CUSTOM_ResetStereoViewMatrices(CameraArg self)
{
    ChangeCamera(self, [](Camera& camera) { camera.ResetStereoViewMatrices(); });
}
void Camera_CUSTOM_INTERNAL_CALL_SetStereoProjectionMatrices(
    CameraArg self, const Matrix4x4f& leftMatrix, const Matrix4x4f& rightMatrix)
{
    ChangeCamera(self, [&](Camera& camera) { camera.SetStereoProjectionMatrices(leftMatrix, rightMatrix); });
}
void Camera_CUSTOM_ResetStereoProjectionMatrices(CameraArg self)
{
    ChangeCamera(self, [](Camera& camera) { camera.ResetStereoProjectionMatrices(); });
}
int Camera_Get_Custom_PropTargetDisplay(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return camera.GetTargetDisplay(); });
}
void Camera_Set_Custom_PropTargetDisplay(CameraArg self, int value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetTargetDisplay(value); });
}

// ---- coordinate conversions ----
void Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint(CameraArg self, const Vector3f& position, Vector3f& value)
{
    ChangeCamera(self, [&](Camera& camera) { value = camera.WorldToScreenPoint(position); });
}
void Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint(CameraArg self, const Vector3f& position, Vector3f& value)
{
    ChangeCamera(self, [&](Camera& camera) { value = camera.WorldToViewportPoint(position); });
}
void Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint(CameraArg self, const Vector3f& position, Vector3f& value)
{
    ChangeCamera(self, [&](Camera& camera) { value = camera.ViewportToWorldPoint(position); });
}
void Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint(CameraArg self, const Vector3f& position, Vector3f& value)
{
    ChangeCamera(self, [&](Camera& camera) { value = camera.ScreenToWorldPoint(position); });
}
void Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint(CameraArg self, const Vector3f& position, Vector3f& value)
{
    ChangeCamera(self, [&](Camera& camera) { value = camera.ScreenToViewportPoint(position); });
}
void Camera_CUSTOM_INTERNAL_CALL_ViewportToScreenPoint(CameraArg self, const Vector3f& position, Vector3f& value)
{
    ChangeCamera(self, [&](Camera& camera) { value = camera.ViewportToScreenPoint(position); });
}
void Camera_CUSTOM_INTERNAL_CALL_ViewportPointToRay(CameraArg self, const Vector3f& position, Ray& value)
{
    ChangeCamera(self,
        [&](Camera& camera)
        { camera.ViewportPointToRay(Vector2f(position.x, position.y), value.m_Origin, value.m_Direction); });
}
void Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(CameraArg self, const Vector3f& position, Ray& value)
{
    ChangeCamera(self,
        [&](Camera& camera)
        { camera.ScreenPointToRay(Vector2f(position.x, position.y), value.m_Origin, value.m_Direction); });
}

// ---- culling ----
bool Camera_Get_Custom_PropUseOcclusionCulling(CameraArg self)
{
    return ReadCamera<bool>(self, [](Camera& camera) { return camera.GetOcclusionCulling(); });
}
void Camera_Set_Custom_PropUseOcclusionCulling(CameraArg self, bool value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetOcclusionCulling(value); });
}
MonoArray* Camera_Get_Custom_PropLayerCullDistances(CameraArg self)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return nullptr;
    return CreateScriptingArray(camera->GetLayerCullDistances(), kCullDistanceCount, mono_get_single_class());
}
void Camera_Set_Custom_PropLayerCullDistances(CameraArg self, MonoArray* value)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return;
    if (value == nullptr)
    {
        Scripting::RaiseNullException("(null)");
        return;
    }
    if (scripting_array_length(value) != kCullDistanceCount)
    {
        Scripting::RaiseMonoException(" Array needs to contain exactly 32 floats for layerCullDistances.");
        return;
    }
    camera->SetLayerCullDistances(Scripting::GetScriptingArrayStart<float>(value));
}
bool Camera_Get_Custom_PropLayerCullSpherical(CameraArg self)
{
    return ReadCamera<bool>(self, [](Camera& camera) { return camera.GetLayerCullSpherical(); });
}
void Camera_Set_Custom_PropLayerCullSpherical(CameraArg self, bool value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetLayerCullSpherical(value); });
}
int Camera_Get_Custom_PropDepthTextureMode(CameraArg self)
{
    return ReadCamera<int>(self, [](Camera& camera) { return camera.GetDepthTextureMode(); });
}
void Camera_Set_Custom_PropDepthTextureMode(CameraArg self, int value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetDepthTextureMode(value); });
}
bool Camera_Get_Custom_PropClearStencilAfterLightingPass(CameraArg self)
{
    return ReadCamera<bool>(self, [](Camera& camera) { return camera.GetClearStencilAfterLightingPass(); });
}
void Camera_Set_Custom_PropClearStencilAfterLightingPass(CameraArg self, bool value)
{
    ChangeCamera(self, [value](Camera& camera) { camera.SetClearStencilAfterLightingPass(value); });
}
bool Camera_CUSTOM_IsFiltered(CameraArg self, ReadOnlyScriptingObjectOfType<Velto::GameObject>)
{
    return self.GetReference() != nullptr;
}

// The projection with its near plane replaced by a camera-space plane.
void Camera_CUSTOM_INTERNAL_CALL_CalculateObliqueMatrix(CameraArg self, const Vector4f& clipPlane, Matrix4x4f& value)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return;
    Matrix4x4f projection = camera->GetProjectionMatrix();
    Matrix4x4f inverse;
    Matrix4x4f::Invert_Full(projection, inverse);
    const Vector4f corner = MultiplyVector4(inverse, Vector4f(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f));
    const float dot = clipPlane.x * corner.x + clipPlane.y * corner.y + clipPlane.z * corner.z + clipPlane.w * corner.w;
    const float scale = 2.0f / dot;
    const float scaled[4] = { clipPlane.x * scale, clipPlane.y * scale, clipPlane.z * scale, clipPlane.w * scale };
    for (int column = 0; column < 4; ++column)
        projection.Get(2, column) = scaled[column] - projection.Get(3, column);
    value = projection;
}
