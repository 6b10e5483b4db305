namespace VeltoEngine
{
    // Editor drawing; in the player nothing is drawn, the colour reads white and the matrix identity.
    public sealed partial class Gizmos
    {
        public static Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }
        public static Matrix4x4 matrix
        {
            get { Matrix4x4 value; INTERNAL_get_matrix(out value); return value; }
            set { INTERNAL_set_matrix(ref value); }
        }
        public static void DrawLine(Vector3 from, Vector3 to) { INTERNAL_CALL_DrawLine(ref from, ref to); }
        public static void DrawWireSphere(Vector3 center, float radius) { INTERNAL_CALL_DrawWireSphere(ref center, radius); }
        public static void DrawSphere(Vector3 center, float radius) { INTERNAL_CALL_DrawSphere(ref center, radius); }
        public static void DrawWireCube(Vector3 center, Vector3 size) { INTERNAL_CALL_DrawWireCube(ref center, ref size); }
        public static void DrawCube(Vector3 center, Vector3 size) { INTERNAL_CALL_DrawCube(ref center, ref size); }
        public static void DrawIcon(Vector3 center, string name, bool allowScaling) { INTERNAL_CALL_DrawIcon(ref center, name, allowScaling); }
        public static void DrawFrustum(Vector3 center, float fov, float maxRange, float minRange, float aspect)
        {
            INTERNAL_CALL_DrawFrustum(ref center, fov, maxRange, minRange, aspect);
        }
    }

    // The probes of a light probe group are placed in the editor; the player keeps no list.
    public sealed partial class LightProbeGroup : Component { }
}

namespace VeltoEngine.Rendering
{
    public enum BuiltinShaderType { DeferredShading = 0, DeferredReflections = 1, LegacyDeferredLighting = 2, ScreenSpaceShadows = 3 }
    public enum BuiltinShaderMode { Disabled = 0, UseBuiltin = 1, UseCustom = 2 }

    // The built-in deferred shaders: a mode and a custom shader per type.
    public sealed partial class GraphicsSettings : Object { }
}
