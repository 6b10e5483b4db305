# Drawing meshes, textures and procedural geometry, blits and render targets from scripts.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.Graphics",
    "order": 41,
    "includes": ["Runtime/Camera/ImageFilters.h", "Runtime/GfxDevice/DrawUtil.h", "Runtime/GfxDevice/GfxDevice.h"],
    "calls": [
        # Builds the matrix from the position and rotation first.
        "static void Internal_DrawMeshTR(ref Internal_DrawMeshTRArguments arguments, MaterialPropertyBlock properties, Material material, Mesh mesh, Camera camera)",
        # Queues the mesh for the frame's cameras.
        "static void Internal_DrawMeshMatrix(ref Internal_DrawMeshMatrixArguments arguments, MaterialPropertyBlock properties, Material material, Mesh mesh, Camera camera)",
        # Builds the matrix from the position and rotation first.
        "static void INTERNAL_CALL_Internal_DrawMeshNow1(Mesh mesh, ref Vector3 position, ref Quaternion rotation, int materialIndex)",
        # Draws the mesh now with the current pass.
        "static void INTERNAL_CALL_Internal_DrawMeshNow2(Mesh mesh, ref Matrix4x4 matrix, int materialIndex)",
        {"call": "public static void DrawProcedural(MeshTopology topology, int vertexCount, int instanceCount)", "forward": "DrawUtil::DrawProcedural"},
        # Logs a null arguments buffer.
        "public static void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer bufferWithArgs, int argsOffset)",
        # Unpacks the script's argument record.
        "static void DrawTexture(ref Internal_DrawTextureArguments arguments)",
        # Runs the buffer now with the shared pass state.
        "public static void ExecuteCommandBuffer(VeltoEngine.Rendering.CommandBuffer buffer)",
        {"call": "public static void Blit(Texture source, RenderTexture dest)", "forward": "ImageFilters::Blit"},
        # Raises for a null material.
        "static void Internal_BlitMaterial(Texture source, RenderTexture dest, Material mat, int pass, bool setRT)",
        # Raises for a null material.
        "static void Internal_BlitMultiTap(Texture source, RenderTexture dest, Material mat, Vector2[] offsets)",
        {"call": "static void Internal_SetNullRT()", "forward": "RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0)"},
        # Checks the script's buffers before making them the targets.
        "static void Internal_SetRTSimple(ref RenderBuffer color, ref RenderBuffer depth, int mip, int face)",
        # Checks the script's buffers before making them the targets.
        "static void Internal_SetMRTFullSetup(RenderBuffer[] colorSA, ref RenderBuffer depth, int mip, int face, int[] colorLA, int[] colorSA2, int depthLA, int depthSA)",
        # Checks the script's buffers before making them the targets.
        "static void Internal_SetMRTSimple(RenderBuffer[] colorSA, ref RenderBuffer depth, int mip, int face)",
        # Fills the script's render buffer with the active surface.
        "static void GetActiveColorBuffer(out RenderBuffer res)",
        # Fills the script's render buffer with the active surface.
        "static void GetActiveDepthBuffer(out RenderBuffer res)",
        {"call": "public static void ClearRandomWriteTargets()", "forward": "GetGfxDevice().ClearRandomWriteTargets"},
        # Hands the texture's id to the device, 0 for none.
        "static void Internal_SetRandomWriteTargetRT(int index, RenderTexture uav)",
        # Hands the buffer's handle to the device.
        "static void Internal_SetRandomWriteTargetBuffer(int index, ComputeBuffer uav)",
        # Logs that the player does not support it.
        "public static void SetupVertexLights(Light[] lights)",
    ],
}
