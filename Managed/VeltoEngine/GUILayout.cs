namespace VeltoEngine
{
    // The GUI controls placed by the automatic layout: each asks the layout for its rect and runs
    // the GUI control of the same name on it.
    public partial class GUILayout
    {
        static GUISkin Skin { get { return GUI.skin; } }

        public static void Label(string text, params GUILayoutOption[] options) { Label(GUIContent.Temp(text), Skin.label, options); }
        public static void Label(Texture image, params GUILayoutOption[] options) { Label(new GUIContent(image), Skin.label, options); }
        public static void Label(GUIContent content, params GUILayoutOption[] options) { Label(content, Skin.label, options); }
        public static void Label(string text, GUIStyle style, params GUILayoutOption[] options) { Label(GUIContent.Temp(text), style, options); }
        public static void Label(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            GUI.Label(GUILayoutUtility.DoGetRect(content, style, options), content, style);
        }

        public static void Box(string text, params GUILayoutOption[] options) { Box(GUIContent.Temp(text), Skin.box, options); }
        public static void Box(GUIContent content, params GUILayoutOption[] options) { Box(content, Skin.box, options); }
        public static void Box(string text, GUIStyle style, params GUILayoutOption[] options) { Box(GUIContent.Temp(text), style, options); }
        public static void Box(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            GUI.Box(GUILayoutUtility.DoGetRect(content, style, options), content, style);
        }

        public static bool Button(string text, params GUILayoutOption[] options) { return Button(GUIContent.Temp(text), Skin.button, options); }
        public static bool Button(Texture image, params GUILayoutOption[] options) { return Button(new GUIContent(image), Skin.button, options); }
        public static bool Button(GUIContent content, params GUILayoutOption[] options) { return Button(content, Skin.button, options); }
        public static bool Button(string text, GUIStyle style, params GUILayoutOption[] options) { return Button(GUIContent.Temp(text), style, options); }
        public static bool Button(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.Button(GUILayoutUtility.DoGetRect(content, style, options), content, style);
        }

        public static bool RepeatButton(string text, params GUILayoutOption[] options) { return RepeatButton(GUIContent.Temp(text), Skin.button, options); }
        public static bool RepeatButton(GUIContent content, params GUILayoutOption[] options) { return RepeatButton(content, Skin.button, options); }
        public static bool RepeatButton(string text, GUIStyle style, params GUILayoutOption[] options)
        {
            return RepeatButton(GUIContent.Temp(text), style, options);
        }
        public static bool RepeatButton(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.RepeatButton(GUILayoutUtility.DoGetRect(content, style, options), content, style);
        }

        public static bool Toggle(bool value, string text, params GUILayoutOption[] options) { return Toggle(value, GUIContent.Temp(text), Skin.toggle, options); }
        public static bool Toggle(bool value, GUIContent content, params GUILayoutOption[] options) { return Toggle(value, content, Skin.toggle, options); }
        public static bool Toggle(bool value, string text, GUIStyle style, params GUILayoutOption[] options)
        {
            return Toggle(value, GUIContent.Temp(text), style, options);
        }
        public static bool Toggle(bool value, GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.Toggle(GUILayoutUtility.DoGetRect(content, style, options), value, content, style);
        }

        public static string TextField(string text, params GUILayoutOption[] options) { return TextField(text, -1, Skin.textField, options); }
        public static string TextField(string text, int maxLength, params GUILayoutOption[] options) { return TextField(text, maxLength, Skin.textField, options); }
        public static string TextField(string text, GUIStyle style, params GUILayoutOption[] options) { return TextField(text, -1, style, options); }
        public static string TextField(string text, int maxLength, GUIStyle style, params GUILayoutOption[] options)
        {
            Rect position = GUILayoutUtility.DoGetRect(GUIContent.Temp(text ?? ""), style, options);
            return GUI.TextField(position, text, maxLength, style);
        }

        public static string TextArea(string text, params GUILayoutOption[] options) { return TextArea(text, -1, Skin.textArea, options); }
        public static string TextArea(string text, int maxLength, params GUILayoutOption[] options) { return TextArea(text, maxLength, Skin.textArea, options); }
        public static string TextArea(string text, GUIStyle style, params GUILayoutOption[] options) { return TextArea(text, -1, style, options); }
        public static string TextArea(string text, int maxLength, GUIStyle style, params GUILayoutOption[] options)
        {
            Rect position = GUILayoutUtility.DoGetRect(GUIContent.Temp(text ?? ""), style, options);
            return GUI.TextArea(position, text, maxLength, style);
        }

        public static string PasswordField(string password, char maskChar, params GUILayoutOption[] options)
        {
            return PasswordField(password, maskChar, -1, Skin.textField, options);
        }
        public static string PasswordField(string password, char maskChar, int maxLength, params GUILayoutOption[] options)
        {
            return PasswordField(password, maskChar, maxLength, Skin.textField, options);
        }
        public static string PasswordField(string password, char maskChar, GUIStyle style, params GUILayoutOption[] options)
        {
            return PasswordField(password, maskChar, -1, style, options);
        }
        public static string PasswordField(string password, char maskChar, int maxLength, GUIStyle style,
            params GUILayoutOption[] options)
        {
            string shown = new string(maskChar, (password ?? "").Length);
            Rect position = GUILayoutUtility.DoGetRect(GUIContent.Temp(shown), style, options);
            return GUI.PasswordField(position, password, maskChar, maxLength, style);
        }

        // A slider or scrollbar asks for the room four wide letters take along it.
        public static float HorizontalSlider(float value, float leftValue, float rightValue, params GUILayoutOption[] options)
        {
            return HorizontalSlider(value, leftValue, rightValue, Skin.horizontalSlider, Skin.horizontalSliderThumb, options);
        }
        public static float HorizontalSlider(float value, float leftValue, float rightValue, GUIStyle slider,
            GUIStyle thumb, params GUILayoutOption[] options)
        {
            Rect position = GUILayoutUtility.DoGetRect(GUIContent.Temp("mmmm"), slider, options);
            return GUI.HorizontalSlider(position, value, leftValue, rightValue, slider, thumb);
        }

        public static float VerticalSlider(float value, float topValue, float bottomValue, params GUILayoutOption[] options)
        {
            return VerticalSlider(value, topValue, bottomValue, Skin.verticalSlider, Skin.verticalSliderThumb, options);
        }
        public static float VerticalSlider(float value, float topValue, float bottomValue, GUIStyle slider,
            GUIStyle thumb, params GUILayoutOption[] options)
        {
            Rect position = GUILayoutUtility.DoGetRect(GUIContent.Temp("\n\n\n\n"), slider, options);
            return GUI.VerticalSlider(position, value, topValue, bottomValue, slider, thumb);
        }

        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue,
            params GUILayoutOption[] options)
        {
            return HorizontalScrollbar(value, size, leftValue, rightValue, Skin.horizontalScrollbar, options);
        }
        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue,
            GUIStyle style, params GUILayoutOption[] options)
        {
            Rect position = GUILayoutUtility.DoGetRect(GUIContent.Temp("mmmm"), style, options);
            return GUI.HorizontalScrollbar(position, value, size, leftValue, rightValue, style);
        }

        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue,
            params GUILayoutOption[] options)
        {
            return VerticalScrollbar(value, size, topValue, bottomValue, Skin.verticalScrollbar, options);
        }
        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue,
            GUIStyle style, params GUILayoutOption[] options)
        {
            Rect position = GUILayoutUtility.DoGetRect(GUIContent.Temp("\n\n\n\n"), style, options);
            return GUI.VerticalScrollbar(position, value, size, topValue, bottomValue, style);
        }

        public static int Toolbar(int selected, string[] texts, params GUILayoutOption[] options)
        {
            return Toolbar(selected, GUI.Contents(texts), Skin.button, options);
        }
        public static int Toolbar(int selected, GUIContent[] contents, params GUILayoutOption[] options)
        {
            return Toolbar(selected, contents, Skin.button, options);
        }
        public static int Toolbar(int selected, string[] texts, GUIStyle style, params GUILayoutOption[] options)
        {
            return Toolbar(selected, GUI.Contents(texts), style, options);
        }
        public static int Toolbar(int selected, GUIContent[] contents, GUIStyle style, params GUILayoutOption[] options)
        {
            return SelectionGrid(selected, contents, contents.Length, style, options);
        }

        public static int SelectionGrid(int selected, string[] texts, int xCount, params GUILayoutOption[] options)
        {
            return SelectionGrid(selected, GUI.Contents(texts), xCount, Skin.button, options);
        }
        public static int SelectionGrid(int selected, GUIContent[] contents, int xCount, params GUILayoutOption[] options)
        {
            return SelectionGrid(selected, contents, xCount, Skin.button, options);
        }
        public static int SelectionGrid(int selected, string[] texts, int xCount, GUIStyle style,
            params GUILayoutOption[] options)
        {
            return SelectionGrid(selected, GUI.Contents(texts), xCount, style, options);
        }
        // The grid asks for cells as large as its largest content, spaced as the grid spaces them.
        public static int SelectionGrid(int selected, GUIContent[] contents, int xCount, GUIStyle style,
            params GUILayoutOption[] options)
        {
            Rect position;
            if (Event.current.type == EventType.Layout && contents.Length > 0 && xCount > 0)
            {
                float cellWidth = 0, cellHeight = 0;
                foreach (GUIContent content in contents)
                {
                    Vector2 size = style.CalcSize(content);
                    cellWidth = Mathf.Max(cellWidth, size.x);
                    cellHeight = Mathf.Max(cellHeight, size.y);
                }
                int columns = Mathf.Min(xCount, contents.Length);
                int rows = (contents.Length + xCount - 1) / xCount;
                float width = cellWidth * columns + Mathf.Max(style.margin.left, style.margin.right) * (columns - 1);
                float height = cellHeight * rows + Mathf.Max(style.margin.top, style.margin.bottom) * (rows - 1);
                position = GUILayoutUtility.GetRect(width, width, height, height, style, options);
            }
            else
            {
                position = GUILayoutUtility.GetRect(0, 0, 0, 0, style, options);
            }
            return GUI.SelectionGrid(position, selected, contents, xCount, style);
        }

        public static void Space(float pixels) { GUILayoutUtility.Space(pixels); }
        public static void FlexibleSpace() { GUILayoutUtility.FlexibleSpace(); }

        public static void BeginHorizontal(params GUILayoutOption[] options) { BeginHorizontal(GUIContent.none, GUIStyle.none, options); }
        public static void BeginHorizontal(GUIStyle style, params GUILayoutOption[] options) { BeginHorizontal(GUIContent.none, style, options); }
        public static void BeginHorizontal(string text, GUIStyle style, params GUILayoutOption[] options)
        {
            BeginHorizontal(GUIContent.Temp(text), style, options);
        }
        public static void BeginHorizontal(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            BeginGroup(false, content, style, options);
        }
        public static void EndHorizontal() { GUILayoutUtility.EndLayoutGroup(); }

        public static void BeginVertical(params GUILayoutOption[] options) { BeginVertical(GUIContent.none, GUIStyle.none, options); }
        public static void BeginVertical(GUIStyle style, params GUILayoutOption[] options) { BeginVertical(GUIContent.none, style, options); }
        public static void BeginVertical(string text, GUIStyle style, params GUILayoutOption[] options)
        {
            BeginVertical(GUIContent.Temp(text), style, options);
        }
        public static void BeginVertical(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            BeginGroup(true, content, style, options);
        }
        public static void EndVertical() { GUILayoutUtility.EndLayoutGroup(); }

        // A group with a style draws it behind what it holds.
        static void BeginGroup(bool vertical, GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUILayoutGroup group = GUILayoutUtility.BeginLayoutGroup<GUILayoutGroup>(style, options);
            group.isVertical = vertical;
            if (style != GUIStyle.none || content != GUIContent.none)
                GUI.Box(group.rect, content, style);
        }

        public static void BeginArea(Rect screenRect) { BeginArea(screenRect, GUIContent.none, GUIStyle.none); }
        public static void BeginArea(Rect screenRect, string text) { BeginArea(screenRect, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginArea(Rect screenRect, GUIStyle style) { BeginArea(screenRect, GUIContent.none, style); }
        public static void BeginArea(Rect screenRect, string text, GUIStyle style) { BeginArea(screenRect, GUIContent.Temp(text), style); }
        public static void BeginArea(Rect screenRect, GUIContent content, GUIStyle style)
        {
            GUILayoutUtility.BeginArea(screenRect, style);
            GUI.BeginGroup(screenRect, content, style);
        }
        public static void EndArea()
        {
            GUILayoutUtility.EndArea();
            GUI.EndGroup();
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, false, false, Skin.horizontalScrollbar, Skin.verticalScrollbar,
                Skin.scrollView, options);
        }
        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
            params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, Skin.horizontalScrollbar,
                Skin.verticalScrollbar, Skin.scrollView, options);
        }
        public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle horizontalScrollbar,
            GUIStyle verticalScrollbar, params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, false, false, horizontalScrollbar, verticalScrollbar, Skin.scrollView,
                options);
        }
        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
            GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background,
            params GUILayoutOption[] options)
        {
            GUIScrollGroup group = GUILayoutUtility.BeginLayoutGroup<GUIScrollGroup>(background, options);
            if (Event.current.type == EventType.Layout)
            {
                group.alwaysShowHorizontal = alwaysShowHorizontal;
                group.alwaysShowVertical = alwaysShowVertical;
                group.horizontalScrollbar = horizontalScrollbar;
                group.verticalScrollbar = verticalScrollbar;
            }
            return GUI.BeginScrollView(group.rect, scrollPosition, new Rect(0, 0, group.viewRect.width, group.viewRect.height),
                alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background);
        }
        public static void EndScrollView()
        {
            GUILayoutUtility.EndLayoutGroup();
            GUI.EndScrollView();
        }

        // A window sized by what its function lays out (its rect gives its place, and its size
        // until the first layout).
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, params GUILayoutOption[] options)
        {
            return Window(id, screenRect, func, GUIContent.Temp(text), Skin.window, options);
        }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content,
            params GUILayoutOption[] options)
        {
            return Window(id, screenRect, func, content, Skin.window, options);
        }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, GUIStyle style,
            params GUILayoutOption[] options)
        {
            return Window(id, screenRect, func, GUIContent.Temp(text), style, options);
        }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style,
            params GUILayoutOption[] options)
        {
            return GUI.LayoutWindow(id, screenRect, func, content, style, options);
        }
    }
}
