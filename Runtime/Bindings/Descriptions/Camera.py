# The camera's settings, matrices and conversions, its rendering on demand, target buffers,
# command buffers, camera lists and mouse raycasts.
CLASS = {
    "registrar": "VeltoEngineCamera",
    "managed": "VeltoEngine.Camera",
    "wraps": "Camera",
    "header": "Runtime/Camera/Camera.h",
    "includes": ["Runtime/Camera/CommandBuffers/RenderEventsContext.h", "Runtime/Objects/SceneGraph/GameObjectUtility.h"],
    "calls": [
        {"call": "public float fieldOfView { get; set; }", "get": "GetFov", "set": "SetFov"},
        {"call": "public float nearClipPlane { get; set; }", "get": "GetNear", "set": "SetNear"},
        {"call": "public float farClipPlane { get; set; }", "get": "GetFar", "set": "SetFar"},
        {"call": "public RenderingPath renderingPath { get; set; }", "get": "GetRenderingPath", "set": "SetRenderingPath"},
        {"call": "public RenderingPath actualRenderingPath { get; }", "get": "CalculateRenderingPath"},
        # HDR reads back what the device and path allow, so it can be false after being set.
        {"call": "public bool hdr { get; set; }", "get": "CalculateUsingHDR", "set": "SetHDR"},
        # Copies the warnings into a managed string array.
        "internal string[] GetHDRWarnings()",
        {"call": "public float orthographicSize { get; set; }", "get": "GetOrthographicSize", "set": "SetOrthographicSize"},
        {"call": "public bool orthographic { get; set; }", "get": "GetOrthographic", "set": "SetOrthographic"},
        {"call": "public OpaqueSortMode opaqueSortMode { get; set; }", "get": "GetOpaqueSortMode", "set": "SetOpaqueSortMode"},
        {"call": "public TransparencySortMode transparencySortMode { get; set; }", "get": "GetTransparencySortMode", "set": "SetTransparencySortMode"},
        {"call": "public float depth { get; set; }", "get": "GetDepth", "set": "SetDepth"},
        {"call": "public float aspect { get; set; }", "get": "GetAspect", "set": "SetAspect"},
        {"call": "public int cullingMask { get; set; }", "get": "GetCullingMask", "set": "SetCullingMask"},
        # Fixed on the player: answers kPreviewCullingLayer.
        "internal static int PreviewCullingLayer { get; }",
        {"call": "public int eventMask { get; set; }", "get": "GetEventMask", "set": "SetEventMask"},
        {"call": "void INTERNAL_get_backgroundColor(out Color value)", "forward": "GetBackgroundColor"},
        {"call": "void INTERNAL_set_backgroundColor(ref Color value)", "forward": "SetBackgroundColor"},
        {"call": "void INTERNAL_get_rect(out Rect value)", "forward": "GetNormalizedViewportRect"},
        {"call": "void INTERNAL_set_rect(ref Rect value)", "forward": "SetNormalizedViewportRect"},
        {"call": "void INTERNAL_get_pixelRect(out Rect value)", "forward": "GetCameraRect(true)"},
        {"call": "void INTERNAL_set_pixelRect(ref Rect value)", "forward": "SetScreenViewportRect"},
        {"call": "public RenderTexture targetTexture { get; set; }", "get": "GetTargetTexture", "set": "SetTargetTexture"},
        # Makes one colour buffer and the depth buffer the camera's targets.
        "void SetTargetBuffersImpl(out RenderBuffer color, out RenderBuffer depth)",
        # Checks the colour buffer count before making the buffers the camera's targets.
        "void SetTargetBuffersMRTImpl(RenderBuffer[] color, out RenderBuffer depth)",
        {"call": "public int pixelWidth { get; }", "get": "GetScreenViewportRectInt().width"},
        {"call": "public int pixelHeight { get; }", "get": "GetScreenViewportRectInt().height"},
        {"call": "void INTERNAL_get_cameraToWorldMatrix(out Matrix4x4 value)", "forward": "GetCameraToWorldMatrix"},
        {"call": "void INTERNAL_get_worldToCameraMatrix(out Matrix4x4 value)", "forward": "GetWorldToCameraMatrix"},
        {"call": "void INTERNAL_set_worldToCameraMatrix(ref Matrix4x4 value)", "forward": "SetWorldToCameraMatrix"},
        {"call": "static void INTERNAL_CALL_ResetWorldToCameraMatrix(Camera self)", "forward": "ResetWorldToCameraMatrix"},
        {"call": "void INTERNAL_get_projectionMatrix(out Matrix4x4 value)", "forward": "GetProjectionMatrix"},
        {"call": "void INTERNAL_set_projectionMatrix(ref Matrix4x4 value)", "forward": "SetProjectionMatrix"},
        {"call": "static void INTERNAL_CALL_ResetProjectionMatrix(Camera self)", "forward": "ResetProjectionMatrix"},
        {"call": "static void INTERNAL_CALL_ResetAspect(Camera self)", "forward": "ResetAspect"},
        {"call": "static void INTERNAL_CALL_ResetFieldOfView(Camera self)", "forward": "ResetFieldOfView"},
        {"call": "void INTERNAL_get_velocity(out Vector3 value)", "forward": "GetVelocity"},
        {"call": "public CameraClearFlags clearFlags { get; set; }", "get": "GetClearFlags", "set": "SetClearFlags"},
        {"call": "public bool stereoEnabled { get; }", "get": "GetStereoEnabled"},
        {"call": "public float stereoSeparation { get; set; }", "get": "GetStereoSeparation", "set": "SetStereoSeparation"},
        {"call": "public float stereoConvergence { get; set; }", "get": "GetStereoConvergence", "set": "SetStereoConvergence"},
        {"call": "public CameraType cameraType { get; set; }", "get": "GetCameraType", "set": "SetCameraType"},
        {"call": "public bool stereoMirrorMode { get; set; }", "get": "GetStereoMirrorMode", "set": "SetStereoMirrorMode"},
        {"call": "static void INTERNAL_CALL_SetStereoViewMatrices(Camera self, ref Matrix4x4 leftMatrix, ref Matrix4x4 rightMatrix)", "forward": "SetStereoViewMatrices"},
        {"call": "public void ResetStereoViewMatrices()", "forward": "ResetStereoViewMatrices"},
        {"call": "static void INTERNAL_CALL_SetStereoProjectionMatrices(Camera self, ref Matrix4x4 leftMatrix, ref Matrix4x4 rightMatrix)", "forward": "SetStereoProjectionMatrices"},
        {"call": "public void ResetStereoProjectionMatrices()", "forward": "ResetStereoProjectionMatrices"},
        {"call": "public int targetDisplay { get; set; }", "get": "GetTargetDisplay", "set": "SetTargetDisplay"},
        {"call": "static void INTERNAL_CALL_WorldToScreenPoint(Camera self, ref Vector3 position, out Vector3 value)", "forward": "WorldToScreenPoint"},
        {"call": "static void INTERNAL_CALL_WorldToViewportPoint(Camera self, ref Vector3 position, out Vector3 value)", "forward": "WorldToViewportPoint"},
        {"call": "static void INTERNAL_CALL_ViewportToWorldPoint(Camera self, ref Vector3 position, out Vector3 value)", "forward": "ViewportToWorldPoint"},
        {"call": "static void INTERNAL_CALL_ScreenToWorldPoint(Camera self, ref Vector3 position, out Vector3 value)", "forward": "ScreenToWorldPoint"},
        {"call": "static void INTERNAL_CALL_ScreenToViewportPoint(Camera self, ref Vector3 position, out Vector3 value)", "forward": "ScreenToViewportPoint"},
        {"call": "static void INTERNAL_CALL_ViewportToScreenPoint(Camera self, ref Vector3 position, out Vector3 value)", "forward": "ViewportToScreenPoint"},
        # Takes the point's x and y and fills the ray's origin and direction.
        "static void INTERNAL_CALL_ViewportPointToRay(Camera self, ref Vector3 position, out Ray value)",
        # Takes the point's x and y and fills the ray's origin and direction.
        "static void INTERNAL_CALL_ScreenPointToRay(Camera self, ref Vector3 position, out Ray value)",
        {"call": "public static Camera main { get; }", "get": "Velto::FindMainCamera"},
        # Reaches the render manager only while it exists, answering the neutral value otherwise.
        "public static Camera current { get; }",
        # Collects the cameras in the order scripts see them into a managed array.
        "public static Camera[] allCameras { get; }",
        # Counts the on-screen and off-screen cameras, 0 before the render manager exists.
        "public static int allCamerasCount { get; }",
        # Fills the script's array with as many cameras as it holds, raising for a null one.
        "public static int GetAllCameras(Camera[] cameras)",
        # Renders now, with this file's standalone-render flags.
        "public void Render()",
        # Renders now with the replacement shader, with this file's standalone-render flags.
        "public void RenderWithShader(Shader shader, string replacementTag)",
        {"call": "public void SetReplacementShader(Shader shader, string replacementTag)", "forward": "SetReplacementShader"},
        {"call": "static void INTERNAL_CALL_ResetReplacementShader(Camera self)", "forward": "SetReplacementShader(nullptr, std::string())"},
        {"call": "public bool useOcclusionCulling { get; set; }", "get": "GetOcclusionCulling", "set": "SetOcclusionCulling"},
        # Renders now, leaving the render state the render set in place.
        "public void RenderDontRestore()",
        # Makes the camera the current one and sets up its render state.
        "public static void SetupCurrent(Camera cur)",
        # Logs a null cubemap, then renders the chosen faces.
        "bool Internal_RenderToCubemapRT(RenderTexture cubemap, int faceMask)",
        # Logs a null cubemap, then renders the chosen faces.
        "bool Internal_RenderToCubemapTexture(Cubemap cubemap, int faceMask)",
        # Copies the 32 distances to and from a float array, refusing a null or wrongly sized one.
        "public float[] layerCullDistances { get; set; }",
        {"call": "public bool layerCullSpherical { get; set; }", "get": "GetLayerCullSpherical", "set": "SetLayerCullSpherical"},
        # Logs a null camera, then copies its settings.
        "public void CopyFrom(Camera other)",
        {"call": "public DepthTextureMode depthTextureMode { get; set; }", "get": "GetDepthTextureMode", "set": "SetDepthTextureMode"},
        {"call": "public bool clearStencilAfterLightingPass { get; set; }", "get": "GetClearStencilAfterLightingPass", "set": "SetClearStencilAfterLightingPass"},
        # No camera filters objects here: a live camera answers true.
        "public bool IsFiltered(GameObject go)",
        # Checks the camera event and the buffer first.
        "public void AddCommandBuffer(VeltoEngine.Rendering.CameraEvent evt, VeltoEngine.Rendering.CommandBuffer buffer)",
        # Checks the camera event first.
        "public void RemoveCommandBuffer(VeltoEngine.Rendering.CameraEvent evt, VeltoEngine.Rendering.CommandBuffer buffer)",
        # Checks the camera event first.
        "public void RemoveCommandBuffers(VeltoEngine.Rendering.CameraEvent evt)",
        {"call": "public void RemoveAllCommandBuffers()", "forward": "GetRenderEventsContext().RemoveAllCommandBuffers"},
        # Checks the camera event, then makes a managed buffer for each attached one.
        "public VeltoEngine.Rendering.CommandBuffer[] GetCommandBuffers(VeltoEngine.Rendering.CameraEvent evt)",
        # Counts the buffers of the camera's event lists, 0 when it has none.
        "public int commandBufferCount { get; }",
        # Casts the mouse ray through the physics world for the object hit.
        "static GameObject INTERNAL_CALL_RaycastTry(Camera self, ref Ray ray, float distance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static GameObject INTERNAL_CALL_RaycastTry2D(Camera self, ref Ray ray, float distance, int layerMask)",
        # Computes the projection with its near plane replaced by a camera-space plane.
        "static void INTERNAL_CALL_CalculateObliqueMatrix(Camera self, ref Vector4 clipPlane, out Matrix4x4 value)",
    ],
}
