#include "Runtime/Camera/CameraShaderValues.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
const char* const kCameraVectorNames[kCameraShaderVectorCount]
    = { "_WorldSpaceCameraPos", "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "velto_OrthoParams",
          "velto_CameraWorldClipPlanes0", "velto_CameraWorldClipPlanes1", "velto_CameraWorldClipPlanes2",
          "velto_CameraWorldClipPlanes3", "velto_CameraWorldClipPlanes4", "velto_CameraWorldClipPlanes5" };
const char* const kCameraMatrixNames[kCameraShaderMatrixCount]
    = { "_WorldToCamera", "_CameraToWorld", "velto_CameraProjection", "velto_CameraInvProjection" };

struct CameraValueSlots
{
    int vectors[kCameraShaderVectorCount];
    int matrices[kCameraShaderMatrixCount];

    CameraValueSlots()
    {
        InitializeBuiltinShaderParamNames();
        for (int i = 0; i < kCameraShaderVectorCount; ++i)
            IsVectorBuiltinParam(kCameraVectorNames[i], &vectors[i]);
        for (int i = 0; i < kCameraShaderMatrixCount; ++i)
            IsMatrixBuiltinParam(kCameraMatrixNames[i], &matrices[i]);
    }
};

const CameraValueSlots& Slots()
{
    static const CameraValueSlots s_Slots;
    return s_Slots;
}
} // namespace

void SetBuiltinCameraVector(GfxDevice& device, CameraShaderVector which, const Vector4f& value)
{
    device.GetBuiltinParamValues().SetVectorParam(Slots().vectors[which], value);
}

void SetBuiltinCameraMatrix(GfxDevice& device, CameraShaderMatrix which, const Matrix4x4f& value)
{
    device.GetBuiltinParamValues().SetMatrixParam(Slots().matrices[which], value);
}

const Vector4f& GetBuiltinCameraVector(const GfxDevice& device, CameraShaderVector which)
{
    return device.GetBuiltinParamValues().GetVectorParam(Slots().vectors[which]);
}

const Matrix4x4f& GetBuiltinCameraMatrix(const GfxDevice& device, CameraShaderMatrix which)
{
    return device.GetBuiltinParamValues().GetMatrixParam(Slots().matrices[which]);
}
