#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

class GfxDevice;

// The built-in shader values a camera owns, written straight into the device's built-in block.
// Their slots are looked up by name once.
enum CameraShaderVector
{
    kCameraWorldSpaceCameraPos = 0,
    kCameraProjectionParams,
    kCameraScreenParams,
    kCameraZBufferParams,
    kCameraOrthoParams,
    kCameraClipPlane0,
    kCameraClipPlane5 = kCameraClipPlane0 + 5,
    kCameraShaderVectorCount
};

enum CameraShaderMatrix
{
    kCameraWorldToCamera = 0,
    kCameraCameraToWorld,
    kCameraProjection,
    kCameraInvProjection,
    kCameraShaderMatrixCount
};

void SetBuiltinCameraVector(GfxDevice& device, CameraShaderVector which, const Vector4f& value);
void SetBuiltinCameraMatrix(GfxDevice& device, CameraShaderMatrix which, const Matrix4x4f& value);
const Vector4f& GetBuiltinCameraVector(const GfxDevice& device, CameraShaderVector which);
const Matrix4x4f& GetBuiltinCameraMatrix(const GfxDevice& device, CameraShaderMatrix which);
