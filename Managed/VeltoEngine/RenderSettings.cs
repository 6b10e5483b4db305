namespace VeltoEngine.Rendering
{
    public enum AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 }
    public enum DefaultReflectionMode { Skybox = 0, Custom = 1 }
}

namespace VeltoEngine
{
    public enum FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 }

    public sealed partial class RenderSettings : Object
    {
        public static Color fogColor
        {
            get { Color value; INTERNAL_get_fogColor(out value); return value; }
            set { INTERNAL_set_fogColor(ref value); }
        }
        public static Color ambientSkyColor
        {
            get { Color value; INTERNAL_get_ambientSkyColor(out value); return value; }
            set { INTERNAL_set_ambientSkyColor(ref value); }
        }
        public static Color ambientEquatorColor
        {
            get { Color value; INTERNAL_get_ambientEquatorColor(out value); return value; }
            set { INTERNAL_set_ambientEquatorColor(ref value); }
        }
        public static Color ambientGroundColor
        {
            get { Color value; INTERNAL_get_ambientGroundColor(out value); return value; }
            set { INTERNAL_set_ambientGroundColor(ref value); }
        }
        public static Color ambientLight
        {
            get { Color value; INTERNAL_get_ambientLight(out value); return value; }
            set { INTERNAL_set_ambientLight(ref value); }
        }
        public static VeltoEngine.Rendering.SphericalHarmonicsL2 ambientProbe
        {
            get { VeltoEngine.Rendering.SphericalHarmonicsL2 value; INTERNAL_get_ambientProbe(out value); return value; }
            set { INTERNAL_set_ambientProbe(ref value); }
        }
    }
}
