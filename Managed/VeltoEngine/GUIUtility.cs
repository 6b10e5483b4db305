using System;

namespace VeltoEngine
{
    // Whether a control may take the keyboard focus.
    public enum FocusType
    {
        Native = 0,
        Keyboard = 1,
        Passive = 2,
    }

    // Thrown to leave the GUI code of this event at once; the GUI treats it as handled.
    public sealed class ExitGUIException : Exception
    {
    }

    // Control ids, focus and the begin and end of every OnGUI.
    public partial class GUIUtility
    {
        internal static int s_SkinMode;
        internal static int s_OriginalID;

        public static int GetControlID(FocusType focus) { return GetControlID(0, focus); }

        public static int GetControlID(int hint, FocusType focus, Rect position)
        {
            return INTERNAL_CALL_Internal_GetNextControlID2(hint, focus, ref position);
        }

        public static int hotControl
        {
            get { return Internal_GetHotControl(); }
            set { Internal_SetHotControl(value); }
        }

        public static void ExitGUI() { throw new ExitGUIException(); }

        // Native code runs every OnGUI between these.
        internal static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
        {
            s_SkinMode = skinMode;
            s_OriginalID = instanceID;
            // Every OnGUI starts on the default skin of its mode.
            GUI.s_Skin = null;
            if (useGUILayout != 0)
                GUILayoutUtility.Begin(instanceID);
        }

        internal static GUISkin GetDefaultSkin() { return Internal_GetDefaultSkin(s_SkinMode); }
        internal static GUISkin GetBuiltinSkin(int skin) { return Internal_GetBuiltinSkin(skin); }

        internal static void EndGUI(int layoutType)
        {
            if (layoutType != 0)
                GUILayoutUtility.End();
        }

        // Whether the exception that ended an OnGUI was the GUI's own way out.
        internal static bool EndGUIFromException(Exception exception)
        {
            while (exception != null)
            {
                if (exception is ExitGUIException)
                    return true;
                exception = exception.InnerException;
            }
            return false;
        }

        public static Vector2 GUIToScreenPoint(Vector2 guiPoint)
        {
            return GUIClip.Unclip(guiPoint);
        }

        public static Vector2 ScreenToGUIPoint(Vector2 screenPoint)
        {
            return GUIClip.Clip(screenPoint);
        }
    }

    public sealed partial class GUISettings
    {
        public float cursorFlashSpeed { get { return Internal_GetCursorFlashSpeed(); } }
    }
}
