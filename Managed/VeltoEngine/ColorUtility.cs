namespace VeltoEngine
{
    public sealed partial class ColorUtility
    {
        // A colour name or "#" and 3, 4, 6 or 8 hexadecimal digits; white when the text is neither.
        public static bool TryParseHtmlString(string htmlString, out Color color)
        {
            Color32 bytes;
            bool parsed = DoTryParseHtmlColor(htmlString, out bytes);
            color = new Color(bytes.r / 255f, bytes.g / 255f, bytes.b / 255f, bytes.a / 255f);
            return parsed;
        }
    }
}
