using System;
using System.Runtime.InteropServices;

namespace VeltoEngine
{
    // What a control shows: a text, an image and a tooltip. Native code reads the three fields.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public class GUIContent
    {
        [SerializeField] string m_Text = "";
        [SerializeField] Texture m_Image;
        [SerializeField] string m_Tooltip = "";

        static readonly GUIContent s_Text = new GUIContent();
        public static GUIContent none = new GUIContent("");

        public GUIContent() { }
        public GUIContent(string text) : this(text, null, "") { }
        public GUIContent(Texture image) : this("", image, "") { }
        public GUIContent(string text, Texture image) : this(text, image, "") { }
        public GUIContent(string text, string tooltip) : this(text, null, tooltip) { }
        public GUIContent(string text, Texture image, string tooltip)
        {
            this.text = text;
            this.image = image;
            this.tooltip = tooltip;
        }
        public GUIContent(GUIContent src)
        {
            m_Text = src.m_Text;
            m_Image = src.m_Image;
            m_Tooltip = src.m_Tooltip;
        }

        public string text { get { return m_Text; } set { m_Text = value; } }
        public Texture image { get { return m_Image; } set { m_Image = value; } }
        public string tooltip { get { return m_Tooltip; } set { m_Tooltip = value; } }

        // One shared content for the string overloads of the controls.
        internal static GUIContent Temp(string text)
        {
            s_Text.m_Text = text;
            s_Text.m_Image = null;
            s_Text.m_Tooltip = "";
            return s_Text;
        }
    }
}
