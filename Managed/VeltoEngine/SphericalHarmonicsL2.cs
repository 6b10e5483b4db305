// The coefficients are filled by the engine through references, never by managed code.
#pragma warning disable 169

namespace VeltoEngine.Rendering
{
    // Nine coefficients for each of red, green and blue, in the engine's order.
    public partial struct SphericalHarmonicsL2
    {
        float shr0, shr1, shr2, shr3, shr4, shr5, shr6, shr7, shr8;
        float shg0, shg1, shg2, shg3, shg4, shg5, shg6, shg7, shg8;
        float shb0, shb1, shb2, shb3, shb4, shb5, shb6, shb7, shb8;

        public void Clear() { INTERNAL_CALL_ClearInternal(out this); }
        public void AddAmbientLight(Color color) { INTERNAL_CALL_AddAmbientLightInternal(ref color, out this); }
        public void AddDirectionalLight(Vector3 direction, Color color, float intensity)
        {
            Color scaled = color;
            scaled.r *= intensity;
            scaled.g *= intensity;
            scaled.b *= intensity;
            INTERNAL_CALL_AddDirectionalLightInternal(ref direction, ref scaled, out this);
        }
    }
}
