#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"

class GfxDevice;

// The small geometric services cameras, image effects, GUI drawing and scripts share: rect
// rounding, pixel and full-screen matrices, projecting points between the world and the screen,
// frustum planes and the clip planes shaders read.

// Rounds the origin half up (also for negative values) and the far edges by truncation, so a rect
// keeps the pixels whose centres it covers.
RectT<int> RectfToRectInt(const Rectf& rect);
Rectf RectIntToRectf(const RectT<int>& rect);
// Viewports need no offset on this platform.
void ApplyViewportOffsetIfNeeded(GfxDevice& device, RectT<int>& rect);
void SetGLViewport(const Rectf& rect);

// Orthographic over the rect, depths -1 to 100.
void CalcPixelMatrix(const Rectf& rect, Matrix4x4f& out);
void GetHalfTexelOffsets(float& x, float& y, bool renderingToBackBuffer);
void ApplyTexelOffsetsToPixelMatrix(bool flip, Matrix4x4f& matrix, bool renderingToBackBuffer);
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewToIdentity, bool flip);
// The whole screen, in pixels.
void SetupPixelCorrectCoordinates();

// Planes of a world-to-clip matrix: left, right, bottom, top, near, far, normalised without a
// zero check (a degenerate matrix gives non-finite planes).
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);
void ExtractProjectionNearPlane(const Matrix4x4f& matrix, Plane& plane);
// The six planes of the device's projection times its view, into the built-in clip-plane vectors.
void SetClippingPlaneShaderProps(GfxDevice& device);

// Saves the device's view and projection and puts them back, with the clip planes, when it goes.
class DeviceViewProjMatricesState
{
public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// World point to screen pixels (z the distance along the view); false when it cannot project.
bool CameraProject(const Vector3f& world, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
    const RectT<int>& viewport, Vector3f& out, bool renderingToTexture);
// Screen pixels with a view distance back to the world; false on a degenerate projection.
bool CameraUnProject(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
    const RectT<int>& viewport, Vector3f& out, bool renderingToTexture);
