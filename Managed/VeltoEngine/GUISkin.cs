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
        [SerializeField] GUIStyle m_textField;
        [SerializeField] GUIStyle m_textArea;
        [SerializeField] GUIStyle m_horizontalSlider;
        [SerializeField] GUIStyle m_horizontalSliderThumb;
        [SerializeField] GUIStyle m_verticalSlider;
        [SerializeField] GUIStyle m_verticalSliderThumb;
        [SerializeField] GUIStyle m_horizontalScrollbar;
        [SerializeField] GUIStyle m_horizontalScrollbarThumb;
        [SerializeField] GUIStyle m_horizontalScrollbarLeftButton;
        [SerializeField] GUIStyle m_horizontalScrollbarRightButton;
        [SerializeField] GUIStyle m_verticalScrollbar;
        [SerializeField] GUIStyle m_verticalScrollbarThumb;
        [SerializeField] GUIStyle m_verticalScrollbarUpButton;
        [SerializeField] GUIStyle m_verticalScrollbarDownButton;
        [SerializeField] GUIStyle m_scrollView;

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
        public GUIStyle textField { get { return Ensure(ref m_textField); } set { m_textField = value; } }
        public GUIStyle textArea { get { return Ensure(ref m_textArea); } set { m_textArea = value; } }
        public GUIStyle horizontalSlider { get { return Ensure(ref m_horizontalSlider); } set { m_horizontalSlider = value; } }
        public GUIStyle horizontalSliderThumb { get { return Ensure(ref m_horizontalSliderThumb); } set { m_horizontalSliderThumb = value; } }
        public GUIStyle verticalSlider { get { return Ensure(ref m_verticalSlider); } set { m_verticalSlider = value; } }
        public GUIStyle verticalSliderThumb { get { return Ensure(ref m_verticalSliderThumb); } set { m_verticalSliderThumb = value; } }
        public GUIStyle horizontalScrollbar { get { return Ensure(ref m_horizontalScrollbar); } set { m_horizontalScrollbar = value; } }
        public GUIStyle horizontalScrollbarThumb { get { return Ensure(ref m_horizontalScrollbarThumb); } set { m_horizontalScrollbarThumb = value; } }
        public GUIStyle horizontalScrollbarLeftButton { get { return Ensure(ref m_horizontalScrollbarLeftButton); } set { m_horizontalScrollbarLeftButton = value; } }
        public GUIStyle horizontalScrollbarRightButton { get { return Ensure(ref m_horizontalScrollbarRightButton); } set { m_horizontalScrollbarRightButton = value; } }
        public GUIStyle verticalScrollbar { get { return Ensure(ref m_verticalScrollbar); } set { m_verticalScrollbar = value; } }
        public GUIStyle verticalScrollbarThumb { get { return Ensure(ref m_verticalScrollbarThumb); } set { m_verticalScrollbarThumb = value; } }
        public GUIStyle verticalScrollbarUpButton { get { return Ensure(ref m_verticalScrollbarUpButton); } set { m_verticalScrollbarUpButton = value; } }
        public GUIStyle verticalScrollbarDownButton { get { return Ensure(ref m_verticalScrollbarDownButton); } set { m_verticalScrollbarDownButton = value; } }
        public GUIStyle scrollView { get { return Ensure(ref m_scrollView); } set { m_scrollView = value; } }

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
                case "textfield": return textField;
                case "textarea": return textArea;
                case "horizontalslider": return horizontalSlider;
                case "horizontalsliderthumb": return horizontalSliderThumb;
                case "verticalslider": return verticalSlider;
                case "verticalsliderthumb": return verticalSliderThumb;
                case "horizontalscrollbar": return horizontalScrollbar;
                case "horizontalscrollbarthumb": return horizontalScrollbarThumb;
                case "horizontalscrollbarleftbutton": return horizontalScrollbarLeftButton;
                case "horizontalscrollbarrightbutton": return horizontalScrollbarRightButton;
                case "verticalscrollbar": return verticalScrollbar;
                case "verticalscrollbarthumb": return verticalScrollbarThumb;
                case "verticalscrollbarupbutton": return verticalScrollbarUpButton;
                case "verticalscrollbardownbutton": return verticalScrollbarDownButton;
                case "scrollview": return scrollView;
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
