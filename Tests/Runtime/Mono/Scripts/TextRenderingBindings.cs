using System;
using System.Collections.Generic;
using System.Globalization;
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

        static string F(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }
        // Layout values are multiples of 1/1024 (pixels, atlas texels of 1/256): exact as such.
        static string K(float value) { return ((long)Math.Round(value * 1024.0)).ToString(CultureInfo.InvariantCulture); }

        static TextGenerationSettings Settings(Font font)
        {
            TextGenerationSettings settings = new TextGenerationSettings();
            settings.font = font;
            settings.color = new Color(1f, 0.5f, 0f, 1f);
            settings.fontSize = 16;
            settings.scaleFactor = 1f;
            settings.lineSpacing = 1f;
            settings.textAnchor = TextAnchor.LowerRight;
            settings.generationExtents = new Vector2(100f, 50f);
            settings.pivot = new Vector2(0.5f, 0.5f);
            return settings;
        }

        // What scripts read back of one generation, in the order the native test writes it.
        static string Describe(TextGenerator generator, List<UIVertex> verts, List<UICharInfo> chars, List<UILineInfo> lines)
        {
            Rect extents = generator.rectExtents;
            string text = generator.vertexCount + "," + generator.characterCount + "," + generator.lineCount + ","
                + generator.fontSizeUsedForBestFit + "," + K(extents.width) + "x" + K(extents.height);
            foreach (UIVertex vertex in verts)
                text += ";" + K(vertex.position.x) + " " + K(vertex.position.y) + " " + vertex.color.r + " " + vertex.color.g
                    + " " + K(vertex.uv0.x) + " " + K(vertex.uv0.y) + " " + K(vertex.normal.z) + " " + K(vertex.tangent.w);
            foreach (UICharInfo character in chars)
                text += ";c" + K(character.cursorPos.x) + " " + K(character.cursorPos.y) + " " + K(character.charWidth);
            foreach (UILineInfo line in lines)
                text += ";l" + line.startCharIdx + " " + K(line.height) + " " + K(line.topY);
            return text;
        }

        public static string TextGeneratorPopulate(Font font)
        {
            TextGenerator generator = new TextGenerator();
            bool valid = generator.Populate("ab", Settings(font));
            List<UIVertex> verts = new List<UIVertex>(64);
            List<UICharInfo> chars = new List<UICharInfo>(1);
            List<UILineInfo> lines = new List<UILineInfo>();
            generator.GetVertices(verts);
            generator.GetCharacters(chars);
            generator.GetLines(lines);
            string arrays = generator.GetVerticesArray().Length + " " + generator.GetCharactersArray().Length + " "
                + generator.GetLinesArray().Length;
            // A list with room keeps its array; a short one gets one of exactly the count.
            string capacities = verts.Capacity + " " + (chars.Capacity == chars.Count);
            string described = Describe(generator, verts, chars, lines);
            generator.Dispose();
            return valid + "|" + arrays + "|" + capacities + "|" + described;
        }

        // Without a font nothing is generated: counts 0, arrays and lists empty.
        public static string TextGeneratorWithoutFont()
        {
            TextGenerator generator = new TextGenerator();
            List<UIVertex> verts = new List<UIVertex>();
            verts.Add(UIVertex.simpleVert);
            bool valid = generator.Populate("ab", Settings(null));
            generator.GetVertices(verts);
            string text = valid + " " + generator.vertexCount + " " + generator.characterCount + " " + generator.lineCount
                + " " + generator.GetVerticesArray().Length + " " + generator.GetCharactersArray().Length + " "
                + generator.GetLinesArray().Length + " " + verts.Count;
            generator.Dispose();
            return text;
        }

        public static string TextGeneratorErrors()
        {
            TextGenerator generator = new TextGenerator();
            string text = "";
            try { generator.GetVertices(null); } catch (ArgumentException e) { text += e.Message; }
            try { generator.GetCharacters(null); } catch (ArgumentException e) { text += "|" + e.Message; }
            try { generator.GetLines(null); } catch (ArgumentException e) { text += "|" + e.Message; }
            generator.Dispose();
            generator.Dispose();
            try { text += "|" + generator.vertexCount; } catch (NullReferenceException e) { text += "|" + e.Message; }
            return text;
        }

        public static string UIVertexSize() { return System.Runtime.InteropServices.Marshal.SizeOf(typeof(UIVertex)).ToString(); }

        // A bitmap font given its characters by a script: they are found, and read back in order.
        public static string CharacterInfoRoundTrip()
        {
            Font font = new Font("Script font");
            CharacterInfo a = new CharacterInfo();
            a.index = 'A';
            a.uv = new Rect(0f, 0.5f, 0.25f, 0.5f);
            a.vert = new Rect(0f, 0f, 8f, -10f);
            a.advance = 9f;
            a.flipped = true;
            CharacterInfo b = a;
            b.index = 'B';
            b.advance = 7f;
            b.flipped = false;
            font.characterInfo = new CharacterInfo[] { a, b };
            CharacterInfo[] back = font.characterInfo;
            CharacterInfo found;
            bool has = font.GetCharacterInfo('B', out found);
            CharacterInfo missing;
            bool hasMissing = font.GetCharacterInfo('C', out missing);
            string text = back.Length + " " + back[0].index + " " + F(back[0].advance) + " " + back[0].flipped + " "
                + F(back[0].uv.y) + " " + F(back[0].vert.height) + " " + back[1].index + "|" + font.HasCharacter('A') + " "
                + font.HasCharacter('C') + "|" + has + " " + found.index + " " + F(found.advance) + " " + found.flipped
                + " " + F(found.vert.width) + " " + hasMissing;
            VeltoEngine.Object.DestroyImmediate(font);
            return text;
        }

        // A dynamic font from the system's fonts: a character is in the atlas only once requested.
        public static string DynamicCharacterInfo(string family)
        {
            Font font = Font.CreateDynamicFontFromOSFont(family, 16);
            CharacterInfo info;
            bool before = font.GetCharacterInfo('W', out info, 20, FontStyle.Bold);
            font.RequestCharactersInTexture("W", 20, FontStyle.Bold);
            bool after = font.GetCharacterInfo('W', out info, 20, FontStyle.Bold);
            return font.dynamic + " " + font.fontSize + " " + before + " " + after + " " + info.index + " " + info.size + " "
                + (int)info.style + " " + F(info.advance) + " " + F(info.vert.width) + " " + F(info.uv.width) + "|"
                + font.GetInstanceID();
        }

        static string s_Rebuilt = "";
        static void RecordRebuilt(Font font) { s_Rebuilt += font.name + ";"; }
        static void ThrowOnRebuilt(Font font) { throw new InvalidOperationException("handler failed"); }

        public static string WatchTextureRebuilt()
        {
            s_Rebuilt = "";
            Font.textureRebuilt += RecordRebuilt;
            Font.textureRebuilt += ThrowOnRebuilt;
            return "watching";
        }

        public static string StopWatchingTextureRebuilt()
        {
            Font.textureRebuilt -= RecordRebuilt;
            Font.textureRebuilt -= ThrowOnRebuilt;
            return s_Rebuilt;
        }
    }
}
