using System;

namespace VeltoEngine.Rendering
{
    public enum PassType { Normal = 0, Vertex = 1, VertexLM = 2, VertexLMRGBM = 3, ForwardBase = 4, ForwardAdd = 5, LightPrePassBase = 6, LightPrePassFinal = 7, ShadowCaster = 8, Deferred = 10, Meta = 11 }
}

namespace VeltoEngine
{
    using VeltoEngine.Rendering;

    internal enum DisableBatchingType { False = 0, True = 1, WhenLODFading = 2 }
    public enum TexGenMode { None = 0, SphereMap = 1, Object = 2, EyeLinear = 3, CubeReflect = 4, CubeNormal = 5 }
    [Flags]
    public enum MaterialGlobalIlluminationFlags { None = 0, RealtimeEmissive = 1, BakedEmissive = 2, AnyEmissive = 3, EmissiveIsBlack = 4 }

    public sealed partial class Shader : Object
    {
        public static void SetGlobalColor(int nameID, Color color) { INTERNAL_CALL_SetGlobalColor(nameID, ref color); }
        public static void SetGlobalColor(string propertyName, Color color) { SetGlobalColor(PropertyToID(propertyName), color); }
        public static void SetGlobalVector(int nameID, Vector4 vec)
        {
            Color color = new Color { r = vec.x, g = vec.y, b = vec.z, a = vec.w };
            INTERNAL_CALL_SetGlobalColor(nameID, ref color);
        }
        public static void SetGlobalVector(string propertyName, Vector4 vec) { SetGlobalVector(PropertyToID(propertyName), vec); }
        public static void SetGlobalFloat(string propertyName, float value) { SetGlobalFloat(PropertyToID(propertyName), value); }
        public static void SetGlobalTexture(string propertyName, Texture tex) { SetGlobalTexture(PropertyToID(propertyName), tex); }
        public static void SetGlobalMatrix(int nameID, Matrix4x4 mat) { INTERNAL_CALL_SetGlobalMatrix(nameID, ref mat); }
        public static void SetGlobalMatrix(string propertyName, Matrix4x4 mat) { SetGlobalMatrix(PropertyToID(propertyName), mat); }
    }

    public partial class Material : Object
    {
        public Material(string contents) { Internal_CreateWithString(this, contents); }
        public Material(Shader shader) { Internal_CreateWithShader(this, shader); }
        public Material(Material source) { Internal_CreateWithMaterial(this, source); }

        public Color color { get { return GetColor("_Color"); } set { SetColor("_Color", value); } }
        public Texture mainTexture { get { return GetTexture("_MainTex"); } set { SetTexture("_MainTex", value); } }

        public void SetColor(int nameID, Color color) { INTERNAL_CALL_SetColor(this, nameID, ref color); }
        public void SetColor(string propertyName, Color color) { SetColor(Shader.PropertyToID(propertyName), color); }
        public Color GetColor(int nameID) { Color value; INTERNAL_CALL_GetColor(this, nameID, out value); return value; }
        public Color GetColor(string propertyName) { return GetColor(Shader.PropertyToID(propertyName)); }
        public void SetVector(string propertyName, Vector4 vector)
        {
            SetColor(propertyName, new Color { r = vector.x, g = vector.y, b = vector.z, a = vector.w });
        }
        public Vector4 GetVector(string propertyName)
        {
            Color color = GetColor(propertyName);
            return new Vector4 { x = color.r, y = color.g, z = color.b, w = color.a };
        }
        public void SetTexture(string propertyName, Texture texture) { SetTexture(Shader.PropertyToID(propertyName), texture); }
        public Texture GetTexture(string propertyName) { return GetTexture(Shader.PropertyToID(propertyName)); }
        public void SetTextureOffset(string propertyName, Vector2 offset) { INTERNAL_CALL_SetTextureOffset(this, propertyName, ref offset); }
        public Vector2 GetTextureOffset(string propertyName)
        {
            Vector4 value;
            Internal_GetTextureScaleAndOffset(this, propertyName, out value);
            return new Vector2 { x = value.z, y = value.w };
        }
        public Vector2 mainTextureOffset { get { return GetTextureOffset("_MainTex"); } set { SetTextureOffset("_MainTex", value); } }
        public Vector2 mainTextureScale { get { return GetTextureScale("_MainTex"); } set { SetTextureScale("_MainTex", value); } }
        public void SetTextureScale(string propertyName, Vector2 scale) { INTERNAL_CALL_SetTextureScale(this, propertyName, ref scale); }
        public Vector2 GetTextureScale(string propertyName)
        {
            Vector4 value;
            Internal_GetTextureScaleAndOffset(this, propertyName, out value);
            return new Vector2 { x = value.x, y = value.y };
        }
        public void SetMatrix(int nameID, Matrix4x4 matrix) { INTERNAL_CALL_SetMatrix(this, nameID, ref matrix); }
        public void SetMatrix(string propertyName, Matrix4x4 matrix) { SetMatrix(Shader.PropertyToID(propertyName), matrix); }
        public Matrix4x4 GetMatrix(int nameID) { Matrix4x4 value; INTERNAL_CALL_GetMatrix(this, nameID, out value); return value; }
        public Matrix4x4 GetMatrix(string propertyName) { return GetMatrix(Shader.PropertyToID(propertyName)); }
        public void SetFloat(string propertyName, float value) { SetFloat(Shader.PropertyToID(propertyName), value); }
        public float GetFloat(string propertyName) { return GetFloat(Shader.PropertyToID(propertyName)); }
        public void SetInt(string propertyName, int value) { SetFloat(propertyName, value); }
        public int GetInt(string propertyName) { return (int)GetFloat(propertyName); }
        public bool HasProperty(string propertyName) { return HasProperty(Shader.PropertyToID(propertyName)); }
        public string GetTag(string tag, bool searchFallbacks) { return GetTag(tag, searchFallbacks, ""); }
    }

    public sealed partial class ShaderVariantCollection : Object
    {
        public partial struct ShaderVariant
        {
            public Shader shader;
            public PassType passType;
            public string[] keywords;
            public ShaderVariant(Shader shader, PassType passType, params string[] keywords)
            {
                this.shader = shader;
                this.passType = passType;
                this.keywords = keywords;
                Internal_CheckVariant(shader, passType, keywords);
            }
        }

        public ShaderVariantCollection() { Internal_Create(this); }
        public bool Add(ShaderVariant variant) { return AddInternal(variant.shader, variant.passType, variant.keywords); }
        public bool Remove(ShaderVariant variant) { return RemoveInternal(variant.shader, variant.passType, variant.keywords); }
        public bool Contains(ShaderVariant variant) { return ContainsInternal(variant.shader, variant.passType, variant.keywords); }
    }
}
