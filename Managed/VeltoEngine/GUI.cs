using System;

namespace VeltoEngine
{
    // The immediate-mode GUI's controls, colours and windows, for the OnGUI that runs.
    public partial class GUI
    {
        public delegate void WindowFunction(int id);

        internal static GUISkin s_Skin;
        static readonly int s_BoxHash = "Box".GetHashCode();

        public static GUISkin skin
        {
            get
            {
                if (s_Skin == null)
                {
                    GUISkin builtin = GUIUtility.GetDefaultSkin();
                    if (builtin == null)
                        builtin = ScriptableObject.CreateInstance<GUISkin>();
                    builtin.MakeCurrent();
                }
                return s_Skin;
            }
            set
            {
                if (value == null)
                    s_Skin = null;
                else
                    value.MakeCurrent();
            }
        }

        public static Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }
        public static Color backgroundColor
        {
            get { Color value; INTERNAL_get_backgroundColor(out value); return value; }
            set { INTERNAL_set_backgroundColor(ref value); }
        }
        public static Color contentColor
        {
            get { Color value; INTERNAL_get_contentColor(out value); return value; }
            set { INTERNAL_set_contentColor(ref value); }
        }
        public static string tooltip
        {
            get { string value = Internal_GetTooltip(); return value != null ? value : ""; }
            set { Internal_SetTooltip(value); }
        }

        public static void Label(Rect position, string text) { Label(position, GUIContent.Temp(text), skin.label); }
        public static void Label(Rect position, Texture image) { Label(position, new GUIContent(image), skin.label); }
        public static void Label(Rect position, GUIContent content) { Label(position, content, skin.label); }
        public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.Temp(text), style); }
        public static void Label(Rect position, GUIContent content, GUIStyle style)
        {
            NoteTooltip(position, content);
            INTERNAL_CALL_DoLabel(ref position, content, style.m_Ptr);
        }

        // A release ends the hold of the control that holds the pointer; false for any other control.
        internal static bool ReleaseHotControl(int id, Event current)
        {
            if (GUIUtility.hotControl != id)
                return false;
            GUIUtility.hotControl = 0;
            current.Use();
            return true;
        }

        // A control's tooltip becomes the GUI's while the pointer is over the control.
        internal static void NoteTooltip(Rect position, GUIContent content)
        {
            if (content != null && !string.IsNullOrEmpty(content.tooltip) && position.Contains(Event.current.mousePosition))
                Internal_SetTooltip(content.tooltip);
        }

        public static void Box(Rect position, string text) { Box(position, GUIContent.Temp(text), skin.box); }
        public static void Box(Rect position, GUIContent content) { Box(position, content, skin.box); }
        public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.Temp(text), style); }
        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_BoxHash, FocusType.Passive);
            NoteTooltip(position, content);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        public static bool Button(Rect position, string text) { return Button(position, GUIContent.Temp(text), skin.button); }
        public static bool Button(Rect position, Texture image) { return Button(position, new GUIContent(image), skin.button); }
        public static bool Button(Rect position, GUIContent content) { return Button(position, content, skin.button); }
        public static bool Button(Rect position, string text, GUIStyle style) { return Button(position, GUIContent.Temp(text), style); }
        public static bool Button(Rect position, GUIContent content, GUIStyle style)
        {
            NoteTooltip(position, content);
            return INTERNAL_CALL_DoButton(ref position, content, style.m_Ptr);
        }

        public static bool Toggle(Rect position, bool value, string text) { return Toggle(position, value, GUIContent.Temp(text), skin.toggle); }
        public static bool Toggle(Rect position, bool value, GUIContent content) { return Toggle(position, value, content, skin.toggle); }
        public static bool Toggle(Rect position, bool value, string text, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(text), style); }
        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(-1784436876, FocusType.Native, position);
            NoteTooltip(position, content);
            return INTERNAL_CALL_DoToggle(ref position, id, value, content, style.m_Ptr);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(text), skin.window, skin, true);
        }
        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return DoWindow(id, clientRect, func, content, skin.window, skin, true);
        }
        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, content, style, skin, true);
        }
        static Rect DoWindow(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style,
            GUISkin skin, bool forceRectOnLayout)
        {
            Rect value;
            INTERNAL_CALL_DoWindow(id, ref clientRect, func, title, style, skin, forceRectOnLayout, out value);
            return value;
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text)
        {
            return ModalWindow(id, clientRect, func, GUIContent.Temp(text), skin.window);
        }
        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style)
        {
            Rect value;
            INTERNAL_CALL_DoModalWindow(id, ref clientRect, func, content, style, skin, out value);
            return value;
        }

        public static void DragWindow(Rect position) { INTERNAL_CALL_DragWindow(ref position); }
        public static void DragWindow() { DragWindow(new Rect(0, 0, 10000, 10000)); }

        // The layout options of the windows GUILayout opened, by window id.
        static readonly System.Collections.Generic.Dictionary<int, GUILayoutOption[]> s_WindowLayoutOptions
            = new System.Collections.Generic.Dictionary<int, GUILayoutOption[]>();

        internal static Rect LayoutWindow(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style,
            GUILayoutOption[] options)
        {
            s_WindowLayoutOptions[id] = options;
            return DoWindow(id, clientRect, func, title, style, skin, false);
        }

        // Native code runs a window's function through this, with the skin it was opened with. The
        // window's layout is its own: sized by the window when it forces its rect, else by its content.
        static void CallWindowDelegate(Delegate function, int id, GUISkin windowSkin, int forceRect, float width,
            float height, GUIStyle style)
        {
            GUISkin saved = s_Skin;
            if (windowSkin != null)
                windowSkin.MakeCurrent();
            GUILayoutOption[] options = null;
            if (forceRect == 0)
                s_WindowLayoutOptions.TryGetValue(id, out options);
            GUILayoutUtility.LayoutCache savedLayout = GUILayoutUtility.BeginWindow(id, style ?? GUIStyle.none, options);
            try
            {
                WindowFunction window = function as WindowFunction;
                if (window != null)
                    window(id);
                GUILayoutUtility.EndWindow(id, forceRect != 0, width, height, savedLayout);
            }
            catch
            {
                GUILayoutUtility.current = savedLayout;
                throw;
            }
            finally
            {
                if (saved != null)
                    saved.MakeCurrent();
                else
                    s_Skin = null;
            }
        }
    }
}
