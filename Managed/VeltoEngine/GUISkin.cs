using System;

namespace VeltoEngine
{
    // The styles the GUI controls draw with, and the font they fall back on.
    [Serializable]
    public sealed partial class GUISkin : ScriptableObject
    {
        [SerializeField] Font m_Font;
        [SerializeField] GUIStyle m_box;
        [SerializeField] GUIStyle m_button;
        [SerializeField] GUIStyle m_toggle;
        [SerializeField] GUIStyle m_label;
        [SerializeField] GUIStyle m_window;

        static GUIStyle Ensure(ref GUIStyle style)
        {
            if (style == null)
                style = new GUIStyle();
            return style;
        }

        public Font font { get { return m_Font; } set { m_Font = value; if (GUI.s_Skin == this) GUIStyle.SetDefaultFont(value); } }
        public GUIStyle box { get { return Ensure(ref m_box); } set { m_box = value; } }
        public GUIStyle button { get { return Ensure(ref m_button); } set { m_button = value; } }
        public GUIStyle toggle { get { return Ensure(ref m_toggle); } set { m_toggle = value; } }
        public GUIStyle label { get { return Ensure(ref m_label); } set { m_label = value; } }
        public GUIStyle window { get { return Ensure(ref m_window); } set { m_window = value; } }

        // The style of that name, or none (with a warning).
        public GUIStyle GetStyle(string styleName)
        {
            GUIStyle style = FindStyle(styleName);
            if (style != null)
                return style;
            Debug.LogWarning("Unable to find style '" + styleName + "' in skin '" + name + "'");
            return GUIStyle.none;
        }

        public GUIStyle FindStyle(string styleName)
        {
            switch (styleName.ToLowerInvariant())
            {
                case "box": return box;
                case "button": return button;
                case "toggle": return toggle;
                case "label": return label;
                case "window": return window;
            }
            return null;
        }

        internal void MakeCurrent()
        {
            GUI.s_Skin = this;
            GUIStyle.SetDefaultFont(m_Font);
        }
    }
}
