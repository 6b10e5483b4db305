// GL: immediate-mode drawing with the pass a script set, the matrices with their script stacks,
// device state, clears and plug-in events.
#include "GraphicsBindings.gen.h"

#include "Runtime/Bindings/ScriptingDrawState.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DeviceMVPMatricesState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// The managed immediate modes and the primitives they draw; -1 for a mode there is none of.
int PrimitiveForMode(int mode)
{
    switch (mode)
    {
    case 4:
        return kPrimitiveTriangles;
    case 5:
        return kPrimitiveTriangleStrip;
    case 7:
        return kPrimitiveQuads;
    case 1:
        return kPrimitiveLines;
    default:
        return -1;
    }
}
} // namespace

// ---- immediate mode ----
void GL_CUSTOM_INTERNAL_CALL_Vertex(const Vector3f& v)
{
    GetGfxDevice().ImmediateVertex(v.x, v.y, v.z);
}
void GL_CUSTOM_INTERNAL_CALL_Color(const ColorRGBAf& c)
{
    GetGfxDevice().ImmediateColor(c.r, c.g, c.b, c.a);
}
void GL_CUSTOM_INTERNAL_CALL_TexCoord(const Vector3f& v)
{
    GetGfxDevice().ImmediateTexCoordAll(v.x, v.y, v.z);
}
void GL_CUSTOM_INTERNAL_CALL_MultiTexCoord(int unit, const Vector3f& v)
{
    GetGfxDevice().ImmediateTexCoord(unit, v.x, v.y, v.z);
}
void GL_CUSTOM_Begin(int mode)
{
    const int primitive = PrimitiveForMode(mode);
    if (primitive < 0)
    {
        Scripting::RaiseMonoException("Invalid mode for GL.Begin");
        return;
    }
    GetGfxDevice().ImmediateBegin(static_cast<GfxPrimitiveType>(primitive), GetScriptingDrawState().channels);
}

// ---- matrices ----
void GL_CUSTOM_LoadOrtho()
{
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, GetGfxDevice());
}
void GL_CUSTOM_LoadPixelMatrix()
{
    if (Camera* camera = GetRenderManager().GetCurrentCamera())
        LoadPixelMatrix(camera->GetCameraRect(true), GetGfxDevice(), true, true);
}
void GL_CUSTOM_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    LoadPixelMatrix(Rectf(left, bottom, right - left, top - bottom), GetGfxDevice(), true, true);
}
void GL_CUSTOM_LoadIdentity()
{
    GetGfxDevice().SetViewMatrix(Matrix4x4f::identity);
}
void GL_CUSTOM_PushMatrix()
{
    PushDeviceMatrices(GetGfxDevice());
}
void GL_CUSTOM_PopMatrix()
{
    PopDeviceMatrices(GetGfxDevice());
}
void GL_CUSTOM_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f& proj, bool renderIntoTexture, Matrix4x4f& value)
{
    const bool openGL = GetGraphicsCaps().usesOpenGLConventions;
    value = proj;
    GetRealGfxDevice().CalculateDeviceProjectionMatrix(value, openGL, renderIntoTexture && !openGL);
}

// ---- device state ----
void GL_CUSTOM_INTERNAL_CALL_Internal_Clear(
    bool clearDepth, bool clearColor, const ColorRGBAf& backgroundColor, float depth)
{
    const unsigned flags = (clearColor ? kGfxClearColor : 0) | (clearDepth ? kGfxClearDepth | kGfxClearStencil : 0);
    GraphicsHelper::Clear(flags, backgroundColor, depth, 0, GetSharedPassContext());
}
// This renderer draws skyboxes only inside a camera's frame; outside one the call clears the
// depth it was asked to clear and leaves the colour.
void GL_CUSTOM_ClearWithSkybox(bool clearDepth, ReadOnlyScriptingObjectOfType<Camera> camera)
{
    if (clearDepth)
        GraphicsHelper::Clear(
            kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, GetSharedPassContext());
}
void GL_CUSTOM_InvalidateState()
{
    GL_CUSTOM_PushMatrix();
    GetGfxDevice().InvalidateState();
    GL_CUSTOM_PopMatrix();
}

// ---- plug-in events ----
// The device calls the callback without a check, on the render thread when rendering is threaded:
// a null one is refused here and nothing is queued.
void GL_CUSTOM_IssuePluginEventInternal(void* callback, int eventID)
{
    if (callback == nullptr)
    {
        ErrorString("GL.IssuePluginEvent: the plug-in event callback is null");
        return;
    }
    GetGfxDevice().InsertCustomMarkerCallback(reinterpret_cast<void (*)(int)>(callback), eventID);
}
