using VeltoEngine;

namespace TestScripts
{
    // Sprites a script makes from a texture and hands to a sprite renderer, for the test to draw on
    // the real device.
    public static class SpriteFrame
    {
        // Four 2x2 quarters: red and green along the bottom, blue and white along the top.
        static Texture2D Quarters()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.ARGB32, false);
            texture.filterMode = FilterMode.Point;
            Color[] quarters = { new Color(1, 0, 0, 1), new Color(0, 1, 0, 1), new Color(0, 0, 1, 1), new Color(1, 1, 1, 1) };
            Color[] texels = new Color[16];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    texels[y * 4 + x] = quarters[(y / 2) * 2 + x / 2];
            texture.SetPixels(texels);
            texture.Apply();
            return texture;
        }

        // Shape 0: the whole texture, four texels a unit, pivoted on its bottom-left corner. Shape 1:
        // its bottom half, pivoted on its centre.
        public static string Show(SpriteRenderer renderer, int shape)
        {
            Texture2D texture = Quarters();
            Sprite sprite = shape == 0
                ? Sprite.Create(texture, new Rect(0, 0, 4, 4), new Vector2(0, 0), 4, 0, SpriteMeshType.FullRect)
                : Sprite.Create(texture, new Rect(0, 0, 4, 2), new Vector2(0.5f, 0.5f), 4, 0, SpriteMeshType.FullRect);
            renderer.sprite = sprite;
            return (renderer.sprite == sprite) + " " + sprite.bounds.extents.x * 2 + "x" + sprite.bounds.extents.y * 2;
        }
    }
}
