using System;
using VeltoEngine;

namespace TestScripts
{
    // A GUI texture's settings as scripts read and write them; an exception comes back as
    // "Type|message".
    public static class GUIElementCalls
    {
        static string R(Rect r) { return r.x + "," + r.y + "," + r.width + "," + r.height; }

        public static string Settings(GUITexture texture)
        {
            texture.color = new Color(0.25f, 0.5f, 0.75f, 1f);
            texture.pixelInset = new Rect { x = -8f, y = 4f, width = 16f, height = 32f };
            texture.border = new RectOffset(1, 2, 3, 4);
            RectOffset copy = texture.border;
            copy.left = 99;
            RectOffset again = texture.border;
            Color color = texture.color;
            return color.r + "," + color.g + "," + color.b + " " + R(texture.pixelInset) + " " + again.left + again.right
                + again.top + again.bottom + " " + (texture.texture == null);
        }

        public static string NullBorder(GUITexture texture)
        {
            try { texture.border = null; return "set"; }
            catch (Exception e) { return e.GetType().FullName + "|" + e.Message; }
        }
    }
}
