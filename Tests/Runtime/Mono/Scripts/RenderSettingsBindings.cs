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
