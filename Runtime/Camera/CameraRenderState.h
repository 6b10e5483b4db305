#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

class Camera;
class GfxDevice;
class RenderTexture;
struct ShaderPassContext;

// What an on-demand camera render saves before it draws and puts back afterwards, so a script
// that renders a camera in the middle of another's render leaves the device as it found it.
struct CameraRenderOldState
{
    PPtr<Camera> camera;
    PPtr<RenderTexture> activeTexture;
    RectT<int> viewport;
    bool sRGBWrite = false;
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
};

void StoreRenderState(CameraRenderOldState& state, const ShaderPassContext& context);
void RestoreRenderState(CameraRenderOldState& state, ShaderPassContext& context);

// Brackets an on-demand render with a device frame when none is open; the render goes on only
// while the device is in a valid state.
class AutoGfxDeviceBeginEndFrame
{
public:
    AutoGfxDeviceBeginEndFrame();
    ~AutoGfxDeviceBeginEndFrame();
    AutoGfxDeviceBeginEndFrame(const AutoGfxDeviceBeginEndFrame&) = delete;
    AutoGfxDeviceBeginEndFrame& operator=(const AutoGfxDeviceBeginEndFrame&) = delete;

    bool GetSuccess() const { return m_Success; }

private:
    bool m_BeganFrame;
    bool m_Success;
};
