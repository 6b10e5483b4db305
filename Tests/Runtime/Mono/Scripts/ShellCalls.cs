using System;
using VeltoEngine;

namespace TestScripts
{
    // Gradients, rect offsets and layer names as scripts use them; an exception comes back as
    // "Type|message".
    public static class ShellCalls
    {
        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }
        static string R(Rect r) { return r.x + "," + r.y + "," + r.width + "," + r.height; }
        static string C(Color c) { return Math.Round(c.r, 3) + "," + Math.Round(c.g, 3) + "," + Math.Round(c.b, 3) + "," + Math.Round(c.a, 3); }

        public static string Offsets()
        {
            var fresh = new RectOffset();
            var offset = new RectOffset(10, 20, 5, 15);
            Rect rect = new Rect { x = 0f, y = 0f, width = 100f, height = 100f };
            Rect small = new Rect { x = 0f, y = 0f, width = 10f, height = 10f };
            return "fresh " + fresh.left + fresh.right + fresh.top + fresh.bottom + fresh.horizontal + fresh.vertical
                + ";sums " + offset.horizontal + " " + offset.vertical + ";add " + R(offset.Add(rect))
                + ";remove " + R(offset.Remove(rect)) + ";small " + R(offset.Remove(small));
        }

        public static string Gradients()
        {
            var gradient = new Gradient();
            string text = "default " + gradient.colorKeys.Length + " " + gradient.alphaKeys.Length + " " + C(gradient.Evaluate(0.5f));
            gradient.SetKeys(new[] { new GradientColorKey(new Color(1f, 0f, 0f, 1f), 0f), new GradientColorKey(new Color(0f, 0f, 1f, 1f), 1f) },
                new[] { new GradientAlphaKey(1f, 0f), new GradientAlphaKey(0.2f, 1f) });
            text += ";end " + C(gradient.Evaluate(2f)) + ";start " + C(gradient.Evaluate(-1f));
            var nine = new GradientColorKey[9];
            for (int i = 0; i < nine.Length; i++)
                nine[i] = new GradientColorKey(new Color(0f, 1f, 0f, 1f), i / 8f);
            gradient.colorKeys = nine;
            gradient.alphaKeys = null;
            GradientColorKey[] keys = gradient.colorKeys;
            GradientAlphaKey[] alphas = gradient.alphaKeys;
            text += ";kept " + keys.Length + " " + C(keys[1].color) + " " + keys[1].time + " " + alphas[1].alpha.ToString("0.00");
            return text;
        }

        public static string GradientCleanedTwice()
        {
            var gradient = new Gradient();
            var cleanup = typeof(Gradient).GetMethod("Cleanup", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);
            cleanup.Invoke(gradient, null);
            cleanup.Invoke(gradient, null);
            try { return C(gradient.Evaluate(0f)); } catch (Exception e) { return Describe(e); }
        }

        public static string Layers()
        {
            return "[" + LayerMask.LayerToName(0) + "][" + LayerMask.LayerToName(31) + "][" + LayerMask.LayerToName(32) + "] "
                + LayerMask.NameToLayer("Default") + " " + LayerMask.NameToLayer("No such layer");
        }
    }
}
