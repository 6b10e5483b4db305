# A list of rendering commands that scripts record and cameras or lights replay at their events;
# its first field holds one reference to the native buffer.
CLASS = {
    "registrar": "RenderingCommandBuffer",
    "managed": "VeltoEngine.Rendering.CommandBuffer",
    "intptr": "RenderingCommandBuffer",
    "header": "Runtime/Bindings/ScriptingCommandBuffer.h",
    "calls": [
        # Makes the native buffer the managed one owns.
        "void InitBuffer()",
        # Drops the managed buffer's reference; cameras and lights keep their own.
        "void ReleaseBuffer()",
        {"call": "public string name { get; set; }", "get": "GetName", "set": "SetName"},
        {"call": "public int sizeInBytes { get; }", "get": "GetStreamSize"},
        # The declared temporaries stay declared.
        {"call": "public void Clear()", "forward": "ClearCommands"},
        # Hands the property block's sheet on, none for a null block.
        "static void INTERNAL_CALL_DrawMesh(CommandBuffer self, Mesh mesh, ref Matrix4x4 matrix, Material material, int submeshIndex, int shaderPass, MaterialPropertyBlock properties)",
        {"call": "public void DrawRenderer(Renderer renderer, Material material, int submeshIndex, int shaderPass)", "forward": "AddDrawRenderer"},
        # Turns the topology into a primitive type and hands the block's sheet on.
        "static void INTERNAL_CALL_DrawProcedural(CommandBuffer self, ref Matrix4x4 matrix, Material material, int shaderPass, MeshTopology topology, int vertexCount, int instanceCount, MaterialPropertyBlock properties)",
        # Checks the arguments buffer before the command buffer itself.
        "static void INTERNAL_CALL_DrawProceduralIndirect(CommandBuffer self, ref Matrix4x4 matrix, Material material, int shaderPass, MeshTopology topology, ComputeBuffer bufferWithArgs, int argsOffset, MaterialPropertyBlock properties)",
        # Turns the script's render target identifier into the native one.
        "void SetRenderTarget_Single(ref RenderTargetIdentifier rt, int mipLevel, CubemapFace cubemapFace)",
        # Turns the script's render target identifiers into the native ones.
        "void SetRenderTarget_ColDepth(ref RenderTargetIdentifier color, ref RenderTargetIdentifier depth, int mipLevel, CubemapFace cubemapFace)",
        # Checks the colour target count, then turns the identifiers into native ones.
        "void SetRenderTarget_Multiple(RenderTargetIdentifier[] color, ref RenderTargetIdentifier depth)",
        # Turns the texture and the identifier into render targets.
        "void Blit_Texture(Texture source, ref RenderTargetIdentifier dest, Material mat, int pass)",
        # Turns the script's render target identifiers into the native ones.
        "void Blit_Identifier(ref RenderTargetIdentifier source, ref RenderTargetIdentifier dest, Material mat, int pass)",
        # Turns the property id into its name and the script's formats into the native ones.
        "public void GetTemporaryRT(int nameID, int width, int height, int depthBuffer, FilterMode filter, RenderTextureFormat format, RenderTextureReadWrite readWrite, int antiAliasing)",
        # Turns the script's property id into the shader property name.
        "public void ReleaseTemporaryRT(int nameID)",
        # Turns the depth and colour flags into a clear mask.
        "static void INTERNAL_CALL_ClearRenderTarget(CommandBuffer self, bool clearDepth, bool clearColor, ref Color backgroundColor, float depth)",
        # Turns the script's property id into the shader property name.
        "public void SetGlobalFloat(int nameID, float value)",
        # Turns the script's property id into the shader property name.
        "static void INTERNAL_CALL_SetGlobalVector(CommandBuffer self, int nameID, ref Vector4 value)",
        # Turns the property id into its name and the colour into a vector.
        "static void INTERNAL_CALL_SetGlobalColor(CommandBuffer self, int nameID, ref Color value)",
        # Turns the script's property id into the shader property name.
        "static void INTERNAL_CALL_SetGlobalMatrix(CommandBuffer self, int nameID, ref Matrix4x4 value)",
        # Turns the property id and the render target identifier into the native ones.
        "void SetGlobalTexture_Impl(int nameID, ref RenderTargetIdentifier rt)",
        # Turns the script's render target identifier into the native one.
        "void SetShadowSamplingMode_Impl(ref RenderTargetIdentifier shadowmap, ShadowSamplingMode mode)",
        # Turns the script's pointer into the plugin's event callback.
        "void IssuePluginEventInternal(IntPtr callback, int eventID)",
    ],
}
