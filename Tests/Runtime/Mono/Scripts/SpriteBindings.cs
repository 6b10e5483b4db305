using System;
using VeltoEngine;
using VeltoEngine.Sprites;

namespace TestScripts
{
    // Sprites and sprite renderers as scripts use them; exceptions come back as "Type:message".
    public static class SpriteBindings
    {
        static string Try(Func<string> action)
        {
            try { return action(); }
            catch (Exception exception) { return exception.GetType().Name + ":" + exception.Message; }
        }

        static string Pair(Vector2 value) { return value.x + " " + value.y; }
        static string Quad(Vector4 value) { return value.x + " " + value.y + " " + value.z + " " + value.w; }
        static string Box(Rect value) { return value.x + " " + value.y + " " + value.width + " " + value.height; }

        public static string Create(Texture2D texture)
        {
            Vector2 pivot = new Vector2(0.5f, 0.5f);
            Vector4 border = new Vector4(2, 3, 4, 5);
            string text = (Sprite.Create(null, new Rect(0, 0, 8, 8), pivot) == null) + "|"
                + Try(() => Sprite.Create(texture, new Rect(1, 0, 64, 32), pivot).name) + "|"
                + Try(() => Sprite.Create(texture, new Rect(0, 0.5f, 64, 32), pivot).name);
            Sprite sprite = Sprite.Create(texture, new Rect(0, 0, 64, 32), pivot, 32, 0, SpriteMeshType.FullRect, border);
            text += "|" + Box(sprite.rect) + "," + sprite.pixelsPerUnit + "," + (sprite.texture == texture) + ","
                + (sprite.associatedAlphaSplitTexture == null) + "|" + Box(sprite.textureRect) + "," + Pair(sprite.textureRectOffset)
                + "," + Pair(sprite.pivot) + "|" + sprite.packed + "," + Try(() => sprite.packingMode.ToString()) + ","
                + Try(() => sprite.packingRotation.ToString()) + "|" + Quad(sprite.border) + "," + Pair(DataUtility.GetMinSize(sprite))
                + "|" + sprite.vertices.Length + "," + sprite.triangles.Length + "," + sprite.uv.Length + "|"
                + Pair(sprite.uv[0]) + "," + Quad(DataUtility.GetOuterUV(sprite)) + "|" + sprite.bounds.extents.x + " " + sprite.bounds.extents.y;
            return text;
        }

        public static Sprite Make(Texture2D texture, int meshType)
        {
            return Sprite.Create(texture, new Rect(0, 0, 64, 32), new Vector2(0.5f, 0.5f), 100, 0, (SpriteMeshType)meshType);
        }

        public static string Packing(Sprite sprite)
        {
            return sprite.packed + "|" + Try(() => Box(sprite.textureRect)) + "|" + Try(() => Pair(sprite.textureRectOffset)) + "|"
                + Try(() => sprite.packingMode + "," + (int)sprite.packingRotation);
        }

        public static string Override(Sprite sprite)
        {
            Vector2[] vertices = { new Vector2(0, 0), new Vector2(64, 0), new Vector2(0, 32) };
            sprite.OverrideGeometry(vertices, new ushort[] { 0, 1 });
            string text = sprite.vertices.Length + "," + sprite.triangles.Length;
            sprite.OverrideGeometry(vertices, new ushort[] { 0, 1, 2 });
            return text + "|" + sprite.vertices.Length + "," + sprite.triangles.Length + "," + Pair(sprite.vertices[1]);
        }

        public static string Renderer(SpriteRenderer renderer, Sprite sprite, bool flip)
        {
            string text = (renderer.sprite == null) + ",";
            renderer.sprite = sprite;
            text += (renderer.sprite == sprite);
            renderer.color = new Color(0.5f, 0.25f, 1, 0.75f);
            renderer.flipX = flip;
            renderer.flipY = false;
            Color color = renderer.color;
            text += "|" + color.r + " " + color.g + " " + color.b + " " + color.a + "|" + renderer.flipX + "," + renderer.flipY;
            renderer.sprite = null;
            return text + "|" + (renderer.sprite == null);
        }
    }
}
