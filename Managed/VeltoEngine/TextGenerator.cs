using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace VeltoEngine
{
    public enum VerticalWrapMode { Truncate = 0, Overflow = 1 }
    public enum HorizontalWrapMode { Wrap = 0, Overflow = 1 }

    // One character record of a font, as the engine keeps it.
    [StructLayout(LayoutKind.Sequential)]
    public struct CharacterInfo
    {
        public int index;
        public Rect uv;
        public Rect vert;
        public float advance;
        public int size;
        public FontStyle style;
        public bool flipped;
    }

    // The vertex of text and canvas geometry: 60 bytes, as the engine lays it out.
    [StructLayout(LayoutKind.Sequential)]
    public struct UIVertex
    {
        public Vector3 position;
        public Vector3 normal;
        public Color32 color;
        public Vector2 uv0;
        public Vector2 uv1;
        public Vector4 tangent;

        public static UIVertex simpleVert
        {
            get
            {
                UIVertex vertex = new UIVertex();
                vertex.normal = new Vector3(0f, 0f, -1f);
                vertex.color = new Color32(255, 255, 255, 255);
                vertex.tangent = new Vector4(1f, 0f, 0f, -1f);
                return vertex;
            }
        }
    }

    // A cursor position of a generation, in rectangle space, and the width of its character.
    [StructLayout(LayoutKind.Sequential)]
    public struct UICharInfo
    {
        public Vector2 cursorPos;
        public float charWidth;
    }

    // A line of a generation: its first character, its height and the y of its top.
    [StructLayout(LayoutKind.Sequential)]
    public struct UILineInfo
    {
        public int startCharIdx;
        public float height;
        public float topY;
    }

    public struct TextGenerationSettings
    {
        public Font font;
        public Color color;
        public int fontSize;
        public float lineSpacing;
        public bool richText;
        public float scaleFactor;
        public FontStyle fontStyle;
        public TextAnchor textAnchor;
        public bool alignByGeometry;
        public bool resizeTextForBestFit;
        public int resizeTextMinSize;
        public int resizeTextMaxSize;
        public bool updateBounds;
        public VerticalWrapMode verticalOverflow;
        public HorizontalWrapMode horizontalOverflow;
        public Vector2 generationExtents;
        public Vector2 pivot;
        public bool generateOutOfBounds;

        public bool Equals(TextGenerationSettings other)
        {
            return font == other.font && color == other.color && fontSize == other.fontSize
                && lineSpacing == other.lineSpacing && richText == other.richText && scaleFactor == other.scaleFactor
                && fontStyle == other.fontStyle && textAnchor == other.textAnchor
                && alignByGeometry == other.alignByGeometry && resizeTextForBestFit == other.resizeTextForBestFit
                && resizeTextMinSize == other.resizeTextMinSize && resizeTextMaxSize == other.resizeTextMaxSize
                && updateBounds == other.updateBounds && verticalOverflow == other.verticalOverflow
                && horizontalOverflow == other.horizontalOverflow && generationExtents == other.generationExtents
                && pivot == other.pivot && generateOutOfBounds == other.generateOutOfBounds;
        }
    }

    // Lays text out in a rectangle; the first field owns the native generator, which Dispose or
    // the finalizer frees. A repeated Populate with the same text and settings keeps the result.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class TextGenerator : IDisposable
    {
        internal IntPtr m_Ptr;
        private string m_LastString;
        private TextGenerationSettings m_LastSettings;
        private bool m_HasGenerated;
        private bool m_LastValid;
        private readonly List<UIVertex> m_Verts;
        private readonly List<UICharInfo> m_Characters;
        private readonly List<UILineInfo> m_Lines;
        private bool m_CachedVerts;
        private bool m_CachedCharacters;
        private bool m_CachedLines;

        public TextGenerator() : this(50) { }
        public TextGenerator(int initialCapacity)
        {
            m_Verts = new List<UIVertex>((initialCapacity + 1) * 4);
            m_Characters = new List<UICharInfo>(initialCapacity + 1);
            m_Lines = new List<UILineInfo>(20);
            Init();
        }
        ~TextGenerator() { Dispose_cpp(); }

        public void Dispose()
        {
            Dispose_cpp();
            GC.SuppressFinalize(this);
        }

        public void Invalidate() { m_HasGenerated = false; }

        public bool Populate(string str, TextGenerationSettings settings)
        {
            if (m_HasGenerated && str == m_LastString && settings.Equals(m_LastSettings))
                return m_LastValid;
            m_LastValid = Populate_Internal(str, settings);
            m_LastString = str;
            m_LastSettings = settings;
            m_HasGenerated = true;
            m_CachedVerts = false;
            m_CachedCharacters = false;
            m_CachedLines = false;
            return m_LastValid;
        }

        private bool Populate_Internal(string str, TextGenerationSettings settings)
        {
            if (settings.font == null)
                return false;
            Color color = settings.color;
            return INTERNAL_CALL_Populate_Internal_cpp(str, settings.font, ref color, settings.fontSize,
                settings.scaleFactor, settings.lineSpacing, settings.fontStyle, settings.richText,
                settings.resizeTextForBestFit, settings.resizeTextMinSize, settings.resizeTextMaxSize,
                settings.verticalOverflow, settings.horizontalOverflow, settings.updateBounds, settings.textAnchor,
                settings.generationExtents.x, settings.generationExtents.y, settings.pivot.x, settings.pivot.y,
                settings.generateOutOfBounds, settings.alignByGeometry);
        }

        public Rect rectExtents
        {
            get { Rect value; INTERNAL_get_rectExtents(out value); return value; }
        }

        public IList<UIVertex> verts
        {
            get
            {
                if (!m_CachedVerts) { GetVertices(m_Verts); m_CachedVerts = true; }
                return m_Verts;
            }
        }
        public IList<UICharInfo> characters
        {
            get
            {
                if (!m_CachedCharacters) { GetCharacters(m_Characters); m_CachedCharacters = true; }
                return m_Characters;
            }
        }
        public IList<UILineInfo> lines
        {
            get
            {
                if (!m_CachedLines) { GetLines(m_Lines); m_CachedLines = true; }
                return m_Lines;
            }
        }

        public void GetVertices(List<UIVertex> vertices) { GetVerticesInternal(vertices); }
        public void GetCharacters(List<UICharInfo> characters) { GetCharactersInternal(characters); }
        public void GetLines(List<UILineInfo> lines) { GetLinesInternal(lines); }

        public float GetPreferredWidth(string str, TextGenerationSettings settings)
        {
            settings.horizontalOverflow = HorizontalWrapMode.Overflow;
            settings.verticalOverflow = VerticalWrapMode.Overflow;
            settings.updateBounds = true;
            Populate(str, settings);
            return rectExtents.width;
        }
        public float GetPreferredHeight(string str, TextGenerationSettings settings)
        {
            settings.verticalOverflow = VerticalWrapMode.Overflow;
            settings.updateBounds = true;
            Populate(str, settings);
            return rectExtents.height;
        }
    }

    public sealed partial class Font
    {
        public bool GetCharacterInfo(char ch, out CharacterInfo info) { return GetCharacterInfo(ch, out info, 0, FontStyle.Normal); }
        public bool GetCharacterInfo(char ch, out CharacterInfo info, int size) { return GetCharacterInfo(ch, out info, size, FontStyle.Normal); }
    }
}
