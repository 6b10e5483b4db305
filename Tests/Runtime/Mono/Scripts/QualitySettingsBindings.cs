using VeltoEngine;

namespace TestScripts
{
    // Quality settings as scripts change them.
    public static class QualitySettingsBindings
    {
        // Level selection clamps to the list; the fields round-trip through the current level.
        public static string Levels()
        {
            string text = QualitySettings.names.Length + "," + QualitySettings.names[0];
            QualitySettings.currentLevel = (QualityLevel)99;
            text += "," + QualitySettings.GetQualityLevel();
            QualitySettings.SetQualityLevel(0, false);
            QualitySettings.DecreaseLevel(false);
            text += "," + QualitySettings.GetQualityLevel();
            QualitySettings.IncreaseLevel(false);
            text += "," + (int)QualitySettings.currentLevel;
            QualitySettings.pixelLightCount = 3;
            QualitySettings.masterTextureLimit = 2;
            QualitySettings.softVegetation = true;
            return text + "|" + QualitySettings.pixelLightCount + "," + QualitySettings.masterTextureLimit + "," + QualitySettings.softVegetation;
        }

        // Each requested queue length and what the device was given, "requested>stored".
        public static string MaxQueuedFrames()
        {
            int[] requests = { -5, 25, 3, -1, 10, 0 };
            string text = "";
            foreach (int request in requests)
            {
                QualitySettings.maxQueuedFrames = request;
                text += (text.Length > 0 ? "," : "") + request + ">" + QualitySettings.maxQueuedFrames;
            }
            return text;
        }
    }
}
