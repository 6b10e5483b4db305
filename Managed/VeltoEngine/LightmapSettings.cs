namespace VeltoEngine
{
    public enum LightmapsMode { NonDirectional = 0, CombinedDirectional = 1, SeparateDirectional = 2 }
    public enum LightmapsModeLegacy { Single = 0, Dual = 1, Directional = 2 }

    public sealed class LightmapData
    {
        internal Texture2D m_Light;
        internal Texture2D m_Dir;

        public Texture2D lightmapLight { get { return m_Light; } set { m_Light = value; } }
        public Texture2D lightmapDir { get { return m_Dir; } set { m_Dir = value; } }
    }

    public sealed partial class LightmapSettings : Object
    {
    }

    public sealed partial class LightProbes : Object
    {
        LightProbes() { }

        public static void GetInterpolatedProbe(Vector3 position, Renderer renderer, out VeltoEngine.Rendering.SphericalHarmonicsL2 probe)
        {
            probe = new VeltoEngine.Rendering.SphericalHarmonicsL2();
            INTERNAL_CALL_GetInterpolatedProbe(ref position, renderer, out probe);
        }
    }
}
