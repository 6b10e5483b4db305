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
MonoArray* Camera_CUSTOM_GetHDRWarnings(CameraArg self)
{
    Camera* camera = self.GetReference();
    return camera != nullptr ? StringVectorToScripting(camera->GetHDRWarnings()) : nullptr;
}

// ---- masks, colours and rectangles ----
int Camera_Get_Custom_PropPreviewCullingLayer()
{
    return kPreviewCullingLayer;
}

// ---- coordinate conversions ----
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
