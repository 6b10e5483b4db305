#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <limits>

namespace
{
Rectf s_GUIClipRect;

// The clip texture is 16 texels wide with a transparent border one texel wide: the rect is mapped
// onto 1/16 to 15/16 of it, so everything outside the rect samples the border.
const float kClipTextureInside = 0.875f;
const float kClipTextureBorder = 0.0625f;

float ClipScale(float size)
{
    return size > 0.0f ? kClipTextureInside / size : std::numeric_limits<float>::infinity();
}
} // namespace

void GUIStyle::SetGUIClipRect(const Rectf& rect)
{
    s_GUIClipRect = rect;
    if (!IsGfxDevice())
        return;
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 0) = ClipScale(rect.width);
    matrix.Get(1, 1) = ClipScale(rect.height);
    matrix.Get(2, 2) = 0.0f;
    matrix.Get(0, 3) = kClipTextureBorder - rect.x * matrix.Get(0, 0);
    matrix.Get(1, 3) = kClipTextureBorder - rect.y * matrix.Get(1, 1);
    matrix.Get(2, 3) = 1.0f;
    matrix.Get(3, 3) = 1.0f;
    GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(kShaderMatGUIClipTexture, matrix);
}

const Rectf& GUIStyle::GetGUIClipRect()
{
    return s_GUIClipRect;
}
