using VeltoEngine;

namespace TestScripts
{
    // Quality settings as scripts change them.
    public static class QualitySettingsBindings
    {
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
