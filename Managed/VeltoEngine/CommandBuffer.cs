using System;

namespace VeltoEngine.Rendering
{
    // Where in a camera's frame the attached command buffers run.
    public enum CameraEvent
    {
        BeforeDepthTexture = 0, AfterDepthTexture = 1, BeforeDepthNormalsTexture = 2, AfterDepthNormalsTexture = 3,
        BeforeGBuffer = 4, AfterGBuffer = 5, BeforeLighting = 6, AfterLighting = 7, BeforeFinalPass = 8, AfterFinalPass = 9,
        BeforeForwardOpaque = 10, AfterForwardOpaque = 11, BeforeImageEffectsOpaque = 12, AfterImageEffectsOpaque = 13,
        BeforeSkybox = 14, AfterSkybox = 15, BeforeForwardAlpha = 16, AfterForwardAlpha = 17,
        BeforeImageEffects = 18, AfterImageEffects = 19, AfterEverything = 20, BeforeReflections = 21, AfterReflections = 22
    }

    // Render targets of the camera's frame that commands name by number.
    public enum BuiltinRenderTextureType
    {
        None = 0, CurrentActive = 1, CameraTarget = 2, Depth = 3, DepthNormals = 4, PrepassNormalsSpec = 7,
        PrepassLight = 8, PrepassLightSpec = 9, GBuffer0 = 10, GBuffer1 = 11, GBuffer2 = 12, GBuffer3 = 13, Reflections = 14
    }

    public enum ShadowSamplingMode { CompareDepths = 0, RawDepth = 1 }

    // A render target as commands name it: a built-in target, a temporary by property name id, or
    // a texture by instance id. The layout is the engine's.
    public struct RenderTargetIdentifier
    {
        int m_Type;
        int m_NameID;
        int m_InstanceID;

        // Any texture named by its instance id (the engine's type 15 for "by instance id").
        const int kByInstanceID = 15;

        public RenderTargetIdentifier(BuiltinRenderTextureType type) { m_Type = (int)type; m_NameID = -1; m_InstanceID = 0; }
        public RenderTargetIdentifier(string name) { m_Type = 0; m_NameID = Shader.PropertyToID(name); m_InstanceID = 0; }
        public RenderTargetIdentifier(int nameID) { m_Type = 0; m_NameID = nameID; m_InstanceID = 0; }
        public RenderTargetIdentifier(Texture texture)
        {
            m_Type = kByInstanceID;
            m_NameID = -1;
            m_InstanceID = texture != null ? texture.GetInstanceID() : 0;
        }

        public static implicit operator RenderTargetIdentifier(BuiltinRenderTextureType type) { return new RenderTargetIdentifier(type); }
        public static implicit operator RenderTargetIdentifier(string name) { return new RenderTargetIdentifier(name); }
        public static implicit operator RenderTargetIdentifier(int nameID) { return new RenderTargetIdentifier(nameID); }
        public static implicit operator RenderTargetIdentifier(Texture texture) { return new RenderTargetIdentifier(texture); }

        public override string ToString() { return "RenderTargetIdentifier(" + m_Type + ", " + m_NameID + ", " + m_InstanceID + ")"; }
    }

    // Rendering commands recorded once and run at a camera's or a light's event, or on request
    // through Graphics.ExecuteCommandBuffer. The first field holds one reference to the native
    // buffer; cameras and lights that run it hold their own.
    public sealed partial class CommandBuffer : IDisposable
    {
        internal IntPtr m_Ptr;

        public CommandBuffer() { m_Ptr = IntPtr.Zero; InitBuffer(); }
        ~CommandBuffer() { Dispose(false); }

        public void Dispose()
        {
            Dispose(true);
            GC.SuppressFinalize(this);
        }
        void Dispose(bool disposing) { ReleaseBuffer(); }
        public void Release() { Dispose(); }

        public void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material) { DrawMesh(mesh, matrix, material, 0, -1, null); }
        public void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int submeshIndex, int shaderPass, MaterialPropertyBlock properties)
        {
            INTERNAL_CALL_DrawMesh(this, mesh, ref matrix, material, submeshIndex, shaderPass, properties);
        }
        public void DrawRenderer(Renderer renderer, Material material) { DrawRenderer(renderer, material, 0, -1); }
        public void DrawProcedural(Matrix4x4 matrix, Material material, int shaderPass, MeshTopology topology, int vertexCount,
            int instanceCount = 1, MaterialPropertyBlock properties = null)
        {
            INTERNAL_CALL_DrawProcedural(this, ref matrix, material, shaderPass, topology, vertexCount, instanceCount, properties);
        }
        public void DrawProceduralIndirect(Matrix4x4 matrix, Material material, int shaderPass, MeshTopology topology,
            ComputeBuffer bufferWithArgs, int argsOffset = 0, MaterialPropertyBlock properties = null)
        {
            INTERNAL_CALL_DrawProceduralIndirect(this, ref matrix, material, shaderPass, topology, bufferWithArgs, argsOffset, properties);
        }

        public void SetRenderTarget(RenderTargetIdentifier rt) { SetRenderTarget_Single(ref rt, 0, CubemapFace.Unknown); }
        public void SetRenderTarget(RenderTargetIdentifier rt, int mipLevel) { SetRenderTarget_Single(ref rt, mipLevel, CubemapFace.Unknown); }
        public void SetRenderTarget(RenderTargetIdentifier rt, int mipLevel, CubemapFace cubemapFace) { SetRenderTarget_Single(ref rt, mipLevel, cubemapFace); }
        public void SetRenderTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth) { SetRenderTarget_ColDepth(ref color, ref depth, 0, CubemapFace.Unknown); }
        public void SetRenderTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth, int mipLevel) { SetRenderTarget_ColDepth(ref color, ref depth, mipLevel, CubemapFace.Unknown); }
        public void SetRenderTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth, int mipLevel, CubemapFace cubemapFace)
        {
            SetRenderTarget_ColDepth(ref color, ref depth, mipLevel, cubemapFace);
        }
        public void SetRenderTarget(RenderTargetIdentifier[] colors, RenderTargetIdentifier depth) { SetRenderTarget_Multiple(colors, ref depth); }

        public void Blit(Texture source, RenderTargetIdentifier dest) { Blit_Texture(source, ref dest, null, -1); }
        public void Blit(Texture source, RenderTargetIdentifier dest, Material mat) { Blit_Texture(source, ref dest, mat, -1); }
        public void Blit(Texture source, RenderTargetIdentifier dest, Material mat, int pass) { Blit_Texture(source, ref dest, mat, pass); }
        public void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest) { Blit_Identifier(ref source, ref dest, null, -1); }
        public void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Material mat) { Blit_Identifier(ref source, ref dest, mat, -1); }
        public void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Material mat, int pass) { Blit_Identifier(ref source, ref dest, mat, pass); }

        public void GetTemporaryRT(int nameID, int width, int height) { GetTemporaryRT(nameID, width, height, 0, FilterMode.Point, RenderTextureFormat.Default, RenderTextureReadWrite.Default, 1); }
        public void GetTemporaryRT(int nameID, int width, int height, int depthBuffer) { GetTemporaryRT(nameID, width, height, depthBuffer, FilterMode.Point, RenderTextureFormat.Default, RenderTextureReadWrite.Default, 1); }
        public void GetTemporaryRT(int nameID, int width, int height, int depthBuffer, FilterMode filter, RenderTextureFormat format)
        {
            GetTemporaryRT(nameID, width, height, depthBuffer, filter, format, RenderTextureReadWrite.Default, 1);
        }

        public void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor) { INTERNAL_CALL_ClearRenderTarget(this, clearDepth, clearColor, ref backgroundColor, 1.0f); }
        public void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor, float depth) { INTERNAL_CALL_ClearRenderTarget(this, clearDepth, clearColor, ref backgroundColor, depth); }

        public void SetGlobalFloat(string name, float value) { SetGlobalFloat(Shader.PropertyToID(name), value); }
        public void SetGlobalVector(int nameID, Vector4 value) { INTERNAL_CALL_SetGlobalVector(this, nameID, ref value); }
        public void SetGlobalVector(string name, Vector4 value) { SetGlobalVector(Shader.PropertyToID(name), value); }
        public void SetGlobalColor(int nameID, Color value) { INTERNAL_CALL_SetGlobalColor(this, nameID, ref value); }
        public void SetGlobalColor(string name, Color value) { SetGlobalColor(Shader.PropertyToID(name), value); }
        public void SetGlobalMatrix(int nameID, Matrix4x4 value) { INTERNAL_CALL_SetGlobalMatrix(this, nameID, ref value); }
        public void SetGlobalMatrix(string name, Matrix4x4 value) { SetGlobalMatrix(Shader.PropertyToID(name), value); }
        public void SetGlobalTexture(int nameID, RenderTargetIdentifier value) { SetGlobalTexture_Impl(nameID, ref value); }
        public void SetGlobalTexture(string name, RenderTargetIdentifier value) { SetGlobalTexture_Impl(Shader.PropertyToID(name), ref value); }
        public void SetShadowSamplingMode(RenderTargetIdentifier shadowmap, ShadowSamplingMode mode) { SetShadowSamplingMode_Impl(ref shadowmap, mode); }

        public void IssuePluginEvent(IntPtr callback, int eventID)
        {
            if (callback == IntPtr.Zero)
                throw new ArgumentException("Null callback specified.");
            IssuePluginEventInternal(callback, eventID);
        }
    }
}
