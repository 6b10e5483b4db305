namespace VeltoEngine
{
    // A toolbar and a selection grid: cells of buttons of which one is selected. A release on the
    // cell that was pressed selects it.
    public partial class GUI
    {
        static readonly int s_ButtonGridHash = "ButtonGrid".GetHashCode();

        public static int Toolbar(Rect position, int selected, string[] texts) { return Toolbar(position, selected, Contents(texts), skin.button); }
        public static int Toolbar(Rect position, int selected, Texture[] images) { return Toolbar(position, selected, Contents(images), skin.button); }
        public static int Toolbar(Rect position, int selected, GUIContent[] contents) { return Toolbar(position, selected, contents, skin.button); }
        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style) { return Toolbar(position, selected, Contents(texts), style); }
        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            return DoButtonGrid(position, selected, contents, contents.Length, style);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount)
        {
            return SelectionGrid(position, selected, Contents(texts), xCount, skin.button);
        }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount)
        {
            return SelectionGrid(position, selected, Contents(images), xCount, skin.button);
        }
        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount)
        {
            return SelectionGrid(position, selected, contents, xCount, skin.button);
        }
        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, Contents(texts), xCount, style);
        }
        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
        {
            return DoButtonGrid(position, selected, contents, xCount, style);
        }

        internal static GUIContent[] Contents(string[] texts)
        {
            GUIContent[] contents = new GUIContent[texts.Length];
            for (int i = 0; i < texts.Length; ++i)
                contents[i] = new GUIContent(texts[i]);
            return contents;
        }
        internal static GUIContent[] Contents(Texture[] images)
        {
            GUIContent[] contents = new GUIContent[images.Length];
            for (int i = 0; i < images.Length; ++i)
                contents[i] = new GUIContent(images[i]);
            return contents;
        }

        // The cell rects, row by row; cells are spaced by the larger of two neighbouring margins.
        internal static Rect[] GridCells(Rect position, int count, int xCount, GUIStyle style)
        {
            Rect[] cells = new Rect[count];
            if (count == 0 || xCount <= 0)
                return cells;
            int rows = (count + xCount - 1) / xCount;
            float spaceX = Mathf.Max(style.margin.left, style.margin.right);
            float spaceY = Mathf.Max(style.margin.top, style.margin.bottom);
            float width = (position.width - spaceX * (xCount - 1)) / xCount;
            float height = style.fixedHeight != 0 ? style.fixedHeight : (position.height - spaceY * (rows - 1)) / rows;
            if (style.fixedWidth != 0)
                width = style.fixedWidth;
            for (int i = 0; i < count; ++i)
            {
                int column = i % xCount;
                int row = i / xCount;
                cells[i] = new Rect(position.x + column * (width + spaceX), position.y + row * (height + spaceY), width,
                    height);
            }
            return cells;
        }

        static int CellUnder(Rect[] cells, Vector2 point)
        {
            for (int i = 0; i < cells.Length; ++i)
            {
                if (cells[i].Contains(point))
                    return i;
            }
            return -1;
        }

        // The cell pressed when the grid took the pointer, for the one grid that holds it.
        static int s_PressedCell = -1;

        static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_ButtonGridHash, FocusType.Native, position);
            if (contents.Length == 0 || xCount <= 0)
                return selected;
            Rect[] cells = GridCells(position, contents.Length, xCount, style);
            for (int i = 0; i < cells.Length; ++i)
                NoteTooltip(cells[i], contents[i]);
            Event current = Event.current;
            Vector2 mouse = current.mousePosition;
            switch (current.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    int pressed = CellUnder(cells, mouse);
                    if (pressed < 0)
                        break;
                    GUIUtility.hotControl = id;
                    s_PressedCell = pressed;
                    current.Use();
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl == id)
                        current.Use();
                    break;
                case EventType.MouseUp:
                    if (!ReleaseHotControl(id, current))
                        break;
                    int released = CellUnder(cells, mouse);
                    if (released >= 0 && released == s_PressedCell && released != selected)
                    {
                        selected = released;
                        changed = true;
                    }
                    s_PressedCell = -1;
                    break;
                case EventType.Repaint:
                    bool held = GUIUtility.hotControl == id;
                    for (int i = 0; i < cells.Length; ++i)
                    {
                        bool under = cells[i].Contains(mouse);
                        style.Draw(cells[i], contents[i], under && (held || GUIUtility.hotControl == 0),
                            held && under && i == s_PressedCell, i == selected, false);
                    }
                    break;
            }
            return selected;
        }
    }
}
