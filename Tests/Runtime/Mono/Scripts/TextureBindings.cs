using System;
using VeltoEngine;
using Object = VeltoEngine.Object;

namespace TestScripts
{
    // Texture and render texture calls as scripts make them; exceptions come back as "Type:message".
    public static class TextureBindings
    {
        static string Caught(Exception exception)
        {
            return exception.GetType().Name + ":" + exception.Message;
        }

        public static string TooWide()
        {
            try { new Texture2D(20000, 4); return "none"; }
            catch (Exception exception) { return Caught(exception); }
        }

        public static string Pixels()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            texture.SetPixel(1, 2, new Color { r = 1, g = 0, b = 0, a = 1 });
            string text = texture.GetPixel(1, 2).r + "," + (texture.GetPixels(0, 0, 65536, 65536, 0) == null) + ","
                + texture.GetPixels(0, 0, 0, 5, 0).Length + "," + texture.GetPixels().Length;
            texture.SetPixel(0, 0, new Color { r = 0, g = 0, b = 0, a = 1 });
            Color32[] block = new Color32[3];
            texture.SetPixels32(0, 0, 2, 2, block);
            text += "," + texture.GetPixel(0, 0).a;
            texture.SetPixels32(new Color32[16], texture.mipmapCount);
            byte[] best = texture.EncodeToJPG(100);
            byte[] clamped = texture.EncodeToJPG(250);
            bool same = best != null && clamped != null && best.Length == clamped.Length;
            for (int i = 0; same && i < best.Length; ++i)
                same = best[i] == clamped[i];
            byte[] worst = texture.EncodeToJPG(0);
            byte[] below = texture.EncodeToJPG(-3);
            text += "," + same + "," + (worst != null && below != null && worst.Length == below.Length);
            // A block far outside the texture: its error and an empty array, not 1.6 GB of colours.
            text += "," + texture.GetPixels(0, 1, 2, 51052543, 0).Length;
            Object.DestroyImmediate(texture);
            return text;
        }

        public static string Unreadable(Texture2D texture)
        {
            string text = "";
            try { texture.GetPixel(0, 0); text += "none"; }
            catch (Exception exception) { text += Caught(exception); }
            try { texture.SetPixel(0, 0, new Color()); text += "|none"; }
            catch (Exception exception) { text += "|" + exception.GetType().Name; }
            return text;
        }

        public static string NoReadAccess(Texture2D texture)
        {
            try { texture.GetPixels32(); return "none"; }
            catch (Exception exception) { return Caught(exception); }
        }

        public static string RenderTextures()
        {
            RenderTexture texture = new RenderTexture(0, 0, 0);
            string text = texture.isPowerOfTwo.ToString();
            texture.depth = 8;
            text += "," + texture.depth;
            texture.depth = 17;
            text += "," + texture.depth;
            texture.depth = -1;
            text += "," + texture.depth;
            texture.width = 512;
            texture.height = 256;
            text += "," + texture.isPowerOfTwo;
            texture.width = 640;
            texture.height = 480;
            text += "," + texture.isPowerOfTwo;
            texture.isPowerOfTwo = true;
            texture.isCubemap = true;
            text += "," + texture.isCubemap;
            texture.isVolume = false;
            text += "," + texture.isCubemap + "," + texture.isVolume;
            RenderBuffer none;
            System.Reflection.MethodInfo getColor = typeof(RenderTexture).GetMethod("GetColorBuffer",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static);
            object[] arguments = new object[] { null, null };
            getColor.Invoke(null, arguments);
            none = (RenderBuffer)arguments[1];
            text += "," + (none.GetNativeRenderBufferPtr() == IntPtr.Zero);
            Object.DestroyImmediate(texture);
            return text;
        }
    }
}
