# Immediate-mode drawing, matrices and device state from scripts.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.GL",
    "order": 40,
    "includes": ["Runtime/Camera/CameraUtil.h", "Runtime/GfxDevice/GfxDevice.h"],
    "calls": [
        {"call": "public static void Vertex3(float x, float y, float z)", "forward": "GetGfxDevice().ImmediateVertex"},
        # Hands the vector's components to the device.
        "static void INTERNAL_CALL_Vertex(ref Vector3 v)",
        # Hands the colour's components to the device.
        "static void INTERNAL_CALL_Color(ref Color c)",
        # Hands the vector's components to the device for every unit.
        "static void INTERNAL_CALL_TexCoord(ref Vector3 v)",
        {"call": "public static void TexCoord2(float x, float y)", "forward": "GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f)"},
        {"call": "public static void TexCoord3(float x, float y, float z)", "forward": "GetGfxDevice().ImmediateTexCoordAll"},
        {"call": "public static void MultiTexCoord2(int unit, float x, float y)", "forward": "GetGfxDevice().ImmediateTexCoord(unit, x, y, 0.0f)"},
        {"call": "public static void MultiTexCoord3(int unit, float x, float y, float z)", "forward": "GetGfxDevice().ImmediateTexCoord"},
        # Hands the vector's components to the device.
        "static void INTERNAL_CALL_MultiTexCoord(int unit, ref Vector3 v)",
        # Refuses a mode that is no primitive.
        "public static void Begin(int mode)",
        {"call": "public static void End()", "forward": "GetGfxDevice().ImmediateEnd"},
        # Loads the full-screen orthographic matrix the engine draws with.
        "public static void LoadOrtho()",
        # Loads the pixel matrix of the camera rendering now, if any.
        "public static void LoadPixelMatrix()",
        # Turns the edges into the rectangle of the pixel matrix.
        "static void LoadPixelMatrixArgs(float left, float right, float bottom, float top)",
        {"call": "static void INTERNAL_CALL_Viewport(ref Rect pixelRect)", "forward": "SetGLViewport"},
        {"call": "static void INTERNAL_CALL_LoadProjectionMatrix(ref Matrix4x4 mat)", "forward": "GetGfxDevice().SetProjectionMatrix"},
        # Resets the device's view matrix.
        "public static void LoadIdentity()",
        {"call": "static void INTERNAL_get_modelview(out Matrix4x4 value)", "forward": "GetGfxDevice().GetWorldViewMatrix"},
        {"call": "static void INTERNAL_set_modelview(ref Matrix4x4 value)", "forward": "GetGfxDevice().SetViewMatrix"},
        {"call": "static void INTERNAL_CALL_MultMatrix(ref Matrix4x4 mat)", "forward": "GetGfxDevice().SetWorldMatrix"},
        # Saves the device's matrices.
        "public static void PushMatrix()",
        # Restores the device's matrices.
        "public static void PopMatrix()",
        # Turns the projection into the device's own conventions.
        "static void INTERNAL_CALL_GetGPUProjectionMatrix(ref Matrix4x4 proj, bool renderIntoTexture, out Matrix4x4 value)",
        {"call": "public static bool wireframe { get; set; }", "get": "GetGfxDevice().GetWireframe", "set": "GetGfxDevice().SetWireframe"},
        {"call": "public static bool sRGBWrite { get; set; }", "get": "GetGfxDevice().GetSRGBWrite", "set": "GetGfxDevice().SetSRGBWrite"},
        {"call": "public static bool invertCulling { get; set; }", "get": "GetGfxDevice().GetUserBackfaceMode", "set": "GetGfxDevice().SetUserBackfaceMode"},
        {"call": "public static void SetRevertBackfacing(bool revertBackFaces)", "forward": "GetGfxDevice().SetUserBackfaceMode"},
        # Turns the flags into the device's clear mask.
        "static void INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, ref Color backgroundColor, float depth)",
        # Clears the depth it was asked to and leaves the colour.
        "public static void ClearWithSkybox(bool clearDepth, Camera camera)",
        # Keeps the device's matrices across the state reset.
        "public static void InvalidateState()",
        {"call": "public static void IssuePluginEvent(int eventID)", "forward": "GetGfxDevice().InsertCustomMarker"},
        # Refuses a null callback and queues nothing then.
        "static void IssuePluginEventInternal(IntPtr callback, int eventID)",
        {"call": "public static void RenderTargetBarrier()", "forward": "GetGfxDevice().RenderTargetBarrier"},
    ],
}
