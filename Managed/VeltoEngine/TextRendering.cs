namespace VeltoEngine
{
    // Style bits of dynamic fonts.
    public enum FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 }
    public enum TextAlignment { Left = 0, Center = 1, Right = 2 }
    public enum TextAnchor
    {
        UpperLeft = 0, UpperCenter = 1, UpperRight = 2, MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
        LowerLeft = 6, LowerCenter = 7, LowerRight = 8
    }

    public sealed partial class Font : Object
    {
        public Font() { Internal_CreateFont(this, null); }
        public Font(string name) { Internal_CreateFont(this, name); }
        public static Font CreateDynamicFontFromOSFont(string fontname, int size)
        {
            Font font = new Font(fontname, size);
            return font;
        }
        public static Font CreateDynamicFontFromOSFont(string[] fontnames, int size)
        {
            Font font = new Font(fontnames, size);
            return font;
        }
        private Font(string fontname, int size) { Internal_CreateDynamicFont(this, new string[] { fontname }, size); }
        private Font(string[] fontnames, int size) { Internal_CreateDynamicFont(this, fontnames, size); }
        public void RequestCharactersInTexture(string characters, int size) { RequestCharactersInTexture(characters, size, FontStyle.Normal); }
        public void RequestCharactersInTexture(string characters) { RequestCharactersInTexture(characters, 0, FontStyle.Normal); }
        public static event System.Action<Font> textureRebuilt;
        private static void InvokeTextureRebuilt_Internal(Font font)
        {
            if (textureRebuilt != null)
                textureRebuilt(font);
        }
    }

    public sealed partial class TextMesh : Component
    {
        public Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }
    }

    public sealed partial class GUIText : GUIElement
    {
        public Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }
        public Vector2 pixelOffset
        {
            get { Vector2 value; Internal_GetPixelOffset(out value); return value; }
            set { INTERNAL_CALL_Internal_SetPixelOffset(ref value); }
        }
    }
}
