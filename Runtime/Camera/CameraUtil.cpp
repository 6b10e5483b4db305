#include "Runtime/Camera/CameraUtil.h"

#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/ScreenManager.h"

#include <cmath>

// A rectangle's edges beyond the int range (a render texture a script made 2147483647 wide) or NaN
// take the range's nearest end and 0, as every size does: a plain cast of them is undefined.
RectT<int> RectfToRectInt(const Rectf& rect)
{
    const int x0 = TruncateToInt32(std::floor(rect.x + 0.5f));
    const int y0 = TruncateToInt32(std::floor(rect.y + 0.5f));
    const int x1 = TruncateToInt32(rect.x + rect.width + 0.5f);
    const int y1 = TruncateToInt32(rect.y + rect.height + 0.5f);
    return RectT<int>(x0, y0, TruncateToInt32(double(x1) - x0), TruncateToInt32(double(y1) - y0));
}

Rectf RectIntToRectf(const RectT<int>& rect)
{
    return Rectf(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
        static_cast<float>(rect.height));
}

void ApplyViewportOffsetIfNeeded(GfxDevice&, RectT<int>&) { }

void SetGLViewport(const Rectf& rect)
{
    GetGfxDevice().SetViewport(RectfToRectInt(rect));
}

void CalcPixelMatrix(const Rectf& rect, Matrix4x4f& out)
{
    out.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
}

void GetHalfTexelOffsets(float& x, float& y, bool renderingToBackBuffer)
{
    if (!GetGraphicsCaps().needsHalfTexelOffset)
    {
        x = y = 0.0f;
        return;
    }
    x = 0.5f;
    y = renderingToBackBuffer ? -0.5f : 0.5f;
}

void ApplyTexelOffsetsToPixelMatrix(bool flip, Matrix4x4f& matrix, bool renderingToBackBuffer)
{
    float x, y;
    GetHalfTexelOffsets(x, y, renderingToBackBuffer);
    if (flip)
        y = -y;
    matrix.Get(0, 3) -= x * matrix.Get(0, 0);
    matrix.Get(1, 3) -= y * matrix.Get(1, 1);
}

namespace
{
bool IsDeviceRenderingToBackBuffer(GfxDevice& device)
{
    const RenderSurfaceHandle active = device.GetActiveRenderColorSurface(0);
    return !active.IsValid() || active == device.GetBackBufferColorSurface();
}
} // namespace

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewToIdentity, bool flip)
{
    Matrix4x4f projection;
    CalcPixelMatrix(rect, projection);
    ApplyTexelOffsetsToPixelMatrix(flip, projection, IsDeviceRenderingToBackBuffer(device));
    device.SetProjectionMatrix(projection);
    if (setViewToIdentity)
        device.SetViewMatrix(Matrix4x4f::identity);
}

void SetupPixelCorrectCoordinates()
{
    ScreenManager& screen = GetScreenManager();
    const Rectf rect(0.0f, 0.0f, static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight()));
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectfToRectInt(rect));
    LoadPixelMatrix(rect, device, true, false);
}

namespace
{
Vector3f Row3(const Matrix4x4f& m, int row)
{
    return Vector3f(m.Get(row, 0), m.Get(row, 1), m.Get(row, 2));
}

Plane CombineRows(const Matrix4x4f& m, int row, float sign)
{
    Plane plane(Row3(m, 3) + Row3(m, row) * sign, m.Get(3, 3) + m.Get(row, 3) * sign);
    plane.NormalizeUnsafe();
    return plane;
}
} // namespace

void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6])
{
    planes[0] = CombineRows(matrix, 0, 1.0f);
    planes[1] = CombineRows(matrix, 0, -1.0f);
    planes[2] = CombineRows(matrix, 1, 1.0f);
    planes[3] = CombineRows(matrix, 1, -1.0f);
    planes[4] = CombineRows(matrix, 2, 1.0f);
    planes[5] = CombineRows(matrix, 2, -1.0f);
}

void ExtractProjectionNearPlane(const Matrix4x4f& matrix, Plane& plane)
{
    plane = CombineRows(matrix, 2, 1.0f);
}

void SetClippingPlaneShaderProps(GfxDevice& device)
{
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(&device.GetDeviceProjectionMatrix(), &device.GetViewMatrix(), &viewProjection);
    Plane planes[6];
    ExtractProjectionPlanes(viewProjection, planes);
    for (int i = 0; i < 6; ++i)
        SetBuiltinCameraVector(device, static_cast<CameraShaderVector>(kCameraClipPlane0 + i),
            Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance));
}

DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device)
    , m_View(device.GetViewMatrix())
    , m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    m_Device.SetViewMatrix(m_View);
    m_Device.SetProjectionMatrix(m_Projection);
    SetClippingPlaneShaderProps(m_Device);
}

namespace
{
Vector3f ViewDirection(const Matrix4x4f& cameraToWorld)
{
    return -cameraToWorld.GetAxisZ();
}
} // namespace

bool CameraProject(const Vector3f& world, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
    const RectT<int>& viewport, Vector3f& out, bool)
{
    Vector3f clip;
    if (!worldToClip.PerspectiveMultiplyPoint3(world, clip))
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    out.x = viewport.x + (clip.x + 1.0f) * viewport.width * 0.5f;
    out.y = viewport.y + (clip.y + 1.0f) * viewport.height * 0.5f;
    out.z = Dot(world - cameraToWorld.GetPosition(), ViewDirection(cameraToWorld));
    return true;
}

bool CameraUnProject(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
    const RectT<int>& viewport, Vector3f& out, bool)
{
    const Vector3f ndc((screen.x - viewport.x) * 2.0f / viewport.width - 1.0f,
        (screen.y - viewport.y) * 2.0f / viewport.height - 1.0f, 0.95f);
    Vector3f p;
    if (!clipToWorld.PerspectiveMultiplyPoint3(ndc, p))
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f direction = ViewDirection(cameraToWorld);
    const float d = Dot(p - position, direction);
    if (std::fabs(d) < 0.000001f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const bool perspective = clipToWorld.Get(3, 0) != 0.0f || clipToWorld.Get(3, 1) != 0.0f
        || clipToWorld.Get(3, 2) != 0.0f || clipToWorld.Get(3, 3) != 1.0f;
    if (perspective)
        out = position + (p - position) * (screen.z / d);
    else
        out = p - direction * (d - screen.z);
    return true;
}
