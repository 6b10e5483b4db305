using VeltoEngine;
using VeltoEngine.Rendering;

namespace TestScripts
{
    // Render settings as scripts read and change them.
    public static class RenderSettingsBindings
    {
        public static string FogAndAmbient()
        {
            RenderSettings.fog = true;
            RenderSettings.fogMode = FogMode.ExponentialSquared;
            RenderSettings.fogEndDistance = 250;
            RenderSettings.ambientLight = new Color { r = 0.25f, g = 0.5f, b = 0.75f, a = 1 };
            Color sky = RenderSettings.ambientSkyColor;
            string text = RenderSettings.fog + "," + RenderSettings.fogMode + "," + RenderSettings.fogEndDistance + "|" + sky.r + " "
                + sky.g + " " + sky.b;
            RenderSettings.customReflection = null;
            return text + "|" + (RenderSettings.customReflection == null);
        }

        public static string CustomReflection(Cubemap cubemap)
        {
            RenderSettings.defaultReflectionMode = VeltoEngine.Rendering.DefaultReflectionMode.Custom;
            RenderSettings.customReflection = cubemap;
            return RenderSettings.defaultReflectionMode + "," + (RenderSettings.customReflection == cubemap);
        }

        public static string WithoutSettings()
        {
            RenderSettings.fog = true;
            return RenderSettings.fog + "," + RenderSettings.fogDensity;
        }
    }
}

namespace TestScripts
{
    // The screen as scripts read and change it.
    public static class ScreenBindings
    {
        public static string Orientations()
        {
            Screen.autorotateToPortrait = false;
            Screen.autorotateToLandscapeLeft = true;
            string text = Screen.autorotateToPortrait + "," + Screen.autorotateToLandscapeLeft;
            Screen.sleepTimeout = 30;
            return text + "|" + Screen.resolutions.GetType().GetElementType().Name;
        }

        public static void FullScreen(bool value)
        {
            Screen.fullScreen = value;
        }
    }
}

namespace TestScripts
{
    // Lightmap settings and light probes as scripts use them; exceptions come back as "Type:message".
    public static class LightmapBindings
    {
        static string Try(System.Action action)
        {
            try { action(); return "ok"; }
            catch (System.Exception exception) { return exception.GetType().Name + ":" + exception.Message; }
        }

        static readonly System.Reflection.FieldInfo s_FirstCoefficient = typeof(VeltoEngine.Rendering.SphericalHarmonicsL2)
            .GetField("shr0", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);

        static float First(VeltoEngine.Rendering.SphericalHarmonicsL2 probe)
        {
            return (float)s_FirstCoefficient.GetValue(probe);
        }

        static VeltoEngine.Rendering.SphericalHarmonicsL2 WithFirst(VeltoEngine.Rendering.SphericalHarmonicsL2 probe, float value)
        {
            object boxed = probe;
            s_FirstCoefficient.SetValue(boxed, value);
            return (VeltoEngine.Rendering.SphericalHarmonicsL2)boxed;
        }

        public static string Modes()
        {
            return Try(() => LightmapSettings.lightmapsMode = (LightmapsMode)3) + "|"
                + Try(() => LightmapSettings.lightmapsMode = (LightmapsMode)(-1)) + "|"
                + Try(() => LightmapSettings.lightmapsMode = LightmapsMode.NonDirectional) + "|"
                + Try(() => LightmapSettings.lightmapsMode = LightmapsMode.SeparateDirectional) + "|" + LightmapSettings.lightmapsMode
                + "|" + LightmapSettings.lightmapsModeLegacy;
        }

        public static string Lightmaps(Texture2D light, Texture2D dir)
        {
            LightmapData entry = new LightmapData();
            entry.lightmapLight = light;
            entry.lightmapDir = dir;
            LightmapSettings.lightmaps = new LightmapData[] { entry, new LightmapData() };
            LightmapData[] read = LightmapSettings.lightmaps;
            string text = read.Length + "," + (read[0].lightmapLight == light) + "," + (read[0].lightmapDir == dir) + ","
                + (read[1].lightmapLight == null);
            // Every read gives new entries: changing one changes nothing until it is set back.
            read[0].lightmapLight = null;
            LightmapData[] again = LightmapSettings.lightmaps;
            text += "," + (again[0] != read[0]) + "," + (again[0].lightmapLight == light);
            text += "|" + Try(() => LightmapSettings.lightmaps = new LightmapData[] { entry, null }) + "," + LightmapSettings.lightmaps.Length;
            return text;
        }

        public static string ClearLightmaps()
        {
            LightmapSettings.lightmaps = null;
            return LightmapSettings.lightmaps.Length.ToString();
        }

        public static string Probes(LightProbes probes)
        {
            VeltoEngine.Rendering.SphericalHarmonicsL2 probe;
            LightProbes.GetInterpolatedProbe(new Vector3(1, 0, 0), null, out probe);
            string text = (LightmapSettings.lightProbes == null) + "," + First(probe);
            LightmapSettings.lightProbes = probes;
            VeltoEngine.Rendering.SphericalHarmonicsL2[] baked = probes.bakedProbes;
            text += "|" + (LightmapSettings.lightProbes == probes) + "," + probes.count + "," + probes.cellCount + ","
                + probes.positions.Length + "," + probes.positions[1].x + "," + baked.Length + "," + First(baked[4]);
            LightProbes.GetInterpolatedProbe(new Vector3(1, 0, 0), null, out probe);
            text += "," + First(probe);
            text += "|" + Try(() => probes.bakedProbes = new VeltoEngine.Rendering.SphericalHarmonicsL2[4]) + "|"
                + Try(() => probes.bakedProbes = null);
            baked[0] = WithFirst(baked[0], 9);
            probes.bakedProbes = baked;
            return text + "|" + First(probes.bakedProbes[0]);
        }

        // Look-ups in the middle of cell 1 and near the corner of cell 0: for the renderer, then
        // once without it.
        public static string RendererProbe(LightProbes probes, Renderer renderer)
        {
            LightmapSettings.lightProbes = probes;
            VeltoEngine.Rendering.SphericalHarmonicsL2 probe;
            Vector3 inOne = new Vector3(0.5f, 0.5f, 0.5f);
            Vector3 inZero = new Vector3(0.125f, 0.125f, 0.125f);
            Vector3[] positions = { inOne, inZero, inOne, inOne };
            Renderer[] from = { renderer, renderer, renderer, null };
            string text = "";
            for (int i = 0; i < positions.Length; ++i)
            {
                LightProbes.GetInterpolatedProbe(positions[i], from[i], out probe);
                text += (i == 0 ? "" : ",") + First(probe);
            }
            return text;
        }

        public static string EmptyProbes(LightProbes probes)
        {
            return Try(() => probes.bakedProbes = null) + "," + probes.bakedProbes.Length + "," + probes.positions.Length;
        }
    }
}
