using System;
using System.Reflection;
using VeltoEngine;
using VeltoEngine.Rendering;

namespace TestScripts
{
    // Text assets, spherical harmonics and procedural materials as scripts use them.
    public static class SmallRegistrarBindings
    {
        public static string Text(TextAsset asset)
        {
            return asset.text + "|" + asset.bytes.Length + "," + asset.bytes[asset.bytes.Length - 1];
        }

        public static string Layers()
        {
            int id = SortingLayer.NameToID("Default");
            return SortingLayer.layers.Length + "," + SortingLayer.IDToName(id) + "," + SortingLayer.IsValid(id) + ","
                + SortingLayer.IsValid(12345) + "," + SortingLayer.GetLayerValueFromName("Default");
        }

        static float Field(SphericalHarmonicsL2 sh, string name)
        {
            return (float)typeof(SphericalHarmonicsL2).GetField(name, BindingFlags.NonPublic | BindingFlags.Instance).GetValue(sh);
        }

        // The ambient light lands in the constant coefficients only; Clear zeroes them again.
        public static string Harmonics()
        {
            SphericalHarmonicsL2 sh = new SphericalHarmonicsL2();
            sh.AddAmbientLight(new Color { r = 1, g = 0.5f, b = 0, a = 1 });
            string text = (Field(sh, "shr0") > 0) + "," + (Field(sh, "shg0") > 0) + "," + Field(sh, "shb0") + "," + Field(sh, "shr1");
            sh.Clear();
            return text + "|" + Field(sh, "shr0") + "|" + ProceduralMaterial.isSupported;
        }
    }
}
