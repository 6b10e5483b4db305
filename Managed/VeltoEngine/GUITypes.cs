using System;

namespace VeltoEngine
{
    // How GUI.DrawTexture fits an image to its rect.
    public enum ScaleMode { StretchToFill = 0, ScaleAndCrop = 1, ScaleToFit = 2 }

    // Lets an OnGUI run for other displays than display 0.
    [AttributeUsage(AttributeTargets.Method)]
    public class GUITargetAttribute : Attribute
    {
        internal int displayMask;

        public GUITargetAttribute() { displayMask = -1; }
        public GUITargetAttribute(int displayIndex) { displayMask = 1 << displayIndex; }
        public GUITargetAttribute(int displayIndex, int displayIndex1)
        {
            displayMask = (1 << displayIndex) | (1 << displayIndex1);
        }
        public GUITargetAttribute(int displayIndex, int displayIndex1, params int[] displayIndexList)
        {
            displayMask = (1 << displayIndex) | (1 << displayIndex1);
            foreach (int index in displayIndexList)
                displayMask |= 1 << index;
        }

        // The display mask of the type's method of that name; -1 without the attribute.
        static int GetGUITargetAttrValue(Type klass, string methodName)
        {
            var method = klass.GetMethod(methodName, System.Reflection.BindingFlags.Public
                | System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance
                | System.Reflection.BindingFlags.Static);
            if (method == null)
                return -1;
            object[] attributes = method.GetCustomAttributes(true);
            foreach (object attribute in attributes)
            {
                GUITargetAttribute target = attribute as GUITargetAttribute;
                if (target != null)
                    return target.displayMask;
            }
            return -1;
        }
    }

    internal class SliderState
    {
    }
}
