using VeltoEngine;

namespace TestScripts
{
    // TextMesh and GUIText calls as scripts make them.
    public static class TextRenderingBindings
    {
        public static string TextMeshValues(TextMesh text)
        {
            text.text = "Hello";
            text.fontSize = 20;
            text.anchor = TextAnchor.UpperRight;
            text.alignment = TextAlignment.Center;
            text.characterSize = 0.5f;
            return text.text + "," + text.fontSize + "," + (int)text.anchor + "," + (int)text.alignment + ","
                + text.characterSize.ToString(System.Globalization.CultureInfo.InvariantCulture);
        }

        public static string TextMeshSameValues(TextMesh text)
        {
            text.text = "Hello";
            text.fontSize = 20;
            text.anchor = TextAnchor.UpperRight;
            text.characterSize = 0.5f;
            return "same";
        }

        public static string GUITextValues(GUIText text)
        {
            text.text = "Hi";
            text.fontSize = 30;
            text.anchor = TextAnchor.MiddleCenter;
            text.pixelOffset = new Vector2(3, -2);
            text.color = new Color(1, 0, 0, 1);
            return text.text + "," + text.fontSize + "," + (int)text.anchor + "," + text.pixelOffset + ","
                + text.color.r.ToString(System.Globalization.CultureInfo.InvariantCulture);
        }
    }
}
