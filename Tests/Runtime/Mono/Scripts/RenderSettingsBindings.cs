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
    // Lightmap settings and light probes as scripts use them, before the player keeps any.
    public static class LightmapBindings
    {
        static string Try(System.Action action)
        {
            try { action(); return "ok"; }
            catch (System.Exception exception) { return exception.GetType().Name + ":" + exception.Message; }
        }

        public static string Modes()
        {
            return Try(() => LightmapSettings.lightmapsMode = (LightmapsMode)3) + "|"
                + Try(() => LightmapSettings.lightmapsMode = (LightmapsMode)(-1)) + "|"
                + Try(() => LightmapSettings.lightmapsMode = LightmapsMode.NonDirectional) + "|"
                + Try(() => LightmapSettings.lightmapsMode = LightmapsMode.SeparateDirectional) + "|" + LightmapSettings.lightmapsMode;
        }

        public static string Lightmaps()
        {
            string text = LightmapSettings.lightmaps.Length + "|" + Try(() => LightmapSettings.lightmaps = new LightmapData[] { new LightmapData(), null });
            text += "|" + Try(() => LightmapSettings.lightmaps = new LightmapData[] { new LightmapData() });
            text += "|" + Try(() => LightmapSettings.lightmaps = null);
            return text + "|" + (LightmapSettings.lightProbes == null);
        }
    }
}
