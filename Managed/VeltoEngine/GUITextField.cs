namespace VeltoEngine
{
    // The single- and multi-line text fields. Only the field with the keyboard focus edits; its
    // cursor and selection live here, for that one field.
    public partial class GUI
    {
        static readonly int s_TextFieldHash = "TextField".GetHashCode();
        static readonly int s_PasswordFieldHash = "PasswordField".GetHashCode();

        // The field the cursor below belongs to; another field that takes the focus starts afresh.
        static int s_EditedField;
        static int s_CursorIndex;
        static int s_SelectIndex;

        public static string TextField(Rect position, string text) { return TextField(position, text, -1, skin.textField); }
        public static string TextField(Rect position, string text, int maxLength) { return TextField(position, text, maxLength, skin.textField); }
        public static string TextField(Rect position, string text, GUIStyle style) { return TextField(position, text, -1, style); }
        public static string TextField(Rect position, string text, int maxLength, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_TextFieldHash, FocusType.Keyboard, position);
            return DoTextField(position, id, text, false, maxLength, style, null);
        }

        public static string TextArea(Rect position, string text) { return TextArea(position, text, -1, skin.textArea); }
        public static string TextArea(Rect position, string text, int maxLength) { return TextArea(position, text, maxLength, skin.textArea); }
        public static string TextArea(Rect position, string text, GUIStyle style) { return TextArea(position, text, -1, style); }
        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_TextFieldHash, FocusType.Keyboard, position);
            return DoTextField(position, id, text, true, maxLength, style, null);
        }

        public static string PasswordField(Rect position, string password, char maskChar)
        {
            return PasswordField(position, password, maskChar, -1, skin.textField);
        }
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength)
        {
            return PasswordField(position, password, maskChar, maxLength, skin.textField);
        }
        public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style)
        {
            return PasswordField(position, password, maskChar, -1, style);
        }
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_PasswordFieldHash, FocusType.Keyboard, position);
            return DoTextField(position, id, password, false, maxLength, style, new string(maskChar, 1));
        }

        // The shown text is the text itself, or one mask character for each of its characters.
        internal static string DoTextField(Rect position, int id, string text, bool multiline, int maxLength,
            GUIStyle style, string mask)
        {
            if (text == null)
                text = "";
            if (maxLength >= 0 && text.Length > maxLength)
                text = text.Substring(0, maxLength);
            bool focused = GUIUtility.keyboardControl == id;
            if (focused && s_EditedField != id)
            {
                s_EditedField = id;
                s_CursorIndex = s_SelectIndex = text.Length;
            }
            if (focused)
            {
                s_CursorIndex = Mathf.Clamp(s_CursorIndex, 0, text.Length);
                s_SelectIndex = Mathf.Clamp(s_SelectIndex, 0, text.Length);
                // The platform keeps its keys for the field while one has the focus.
                GUIUtility.textFieldInput = true;
            }
            GUIContent shown = GUIContent.Temp(mask != null ? new string(mask[0], text.Length) : text);
            Event current = Event.current;
            switch (current.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (!position.Contains(current.mousePosition))
                        break;
                    GUIUtility.hotControl = id;
                    GUIUtility.keyboardControl = id;
                    s_EditedField = id;
                    s_CursorIndex = style.GetCursorStringIndex(position, shown, current.mousePosition);
                    if (!current.shift)
                        s_SelectIndex = s_CursorIndex;
                    current.Use();
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl != id)
                        break;
                    s_CursorIndex = style.GetCursorStringIndex(position, shown, current.mousePosition);
                    current.Use();
                    break;
                case EventType.MouseUp:
                    ReleaseHotControl(id, current);
                    break;
                case EventType.KeyDown:
                    if (!focused)
                        break;
                    string edited = TextEditing.HandleKey(current, text, multiline, mask != null, ref s_CursorIndex,
                        ref s_SelectIndex);
                    if (edited == null)
                        break;
                    if (maxLength >= 0 && edited.Length > maxLength)
                        edited = edited.Substring(0, maxLength);
                    s_CursorIndex = Mathf.Min(s_CursorIndex, edited.Length);
                    s_SelectIndex = Mathf.Min(s_SelectIndex, edited.Length);
                    if (edited != text)
                    {
                        text = edited;
                        changed = true;
                    }
                    current.Use();
                    break;
                case EventType.Repaint:
                    if (focused)
                    {
                        style.DrawWithTextSelection(position, shown, id, Mathf.Min(s_CursorIndex, s_SelectIndex),
                            Mathf.Max(s_CursorIndex, s_SelectIndex));
                    }
                    else
                    {
                        style.Draw(position, shown, id);
                    }
                    break;
            }
            return text;
        }
    }

    // What one key does to the text of the focused field.
    internal static class TextEditing
    {
        // The new text, or null when the key is none of the field's.
        internal static string HandleKey(Event key, string text, bool multiline, bool secret, ref int cursor,
            ref int select)
        {
            int from = Mathf.Min(cursor, select);
            int to = Mathf.Max(cursor, select);
            bool command = (key.modifiers & (EventModifiers.Control | EventModifiers.Command)) != 0;
            if (command)
            {
                switch (key.keyCode)
                {
                    case KeyCode.A:
                        select = 0;
                        cursor = text.Length;
                        return text;
                    case KeyCode.C:
                        // A password never leaves its field.
                        if (!secret && to > from)
                            GUIUtility.systemCopyBuffer = text.Substring(from, to - from);
                        return text;
                    case KeyCode.X:
                        if (secret || to == from)
                            return text;
                        GUIUtility.systemCopyBuffer = text.Substring(from, to - from);
                        return Replace(text, from, to, "", ref cursor, ref select);
                    case KeyCode.V:
                        string pasted = GUIUtility.systemCopyBuffer ?? "";
                        if (!multiline)
                            pasted = pasted.Replace("\r", "").Replace("\n", "");
                        return Replace(text, from, to, pasted, ref cursor, ref select);
                }
                return null;
            }
            switch (key.keyCode)
            {
                case KeyCode.LeftArrow:
                    cursor = to > from && !key.shift ? from : Mathf.Max(0, cursor - 1);
                    if (!key.shift)
                        select = cursor;
                    return text;
                case KeyCode.RightArrow:
                    cursor = to > from && !key.shift ? to : Mathf.Min(text.Length, cursor + 1);
                    if (!key.shift)
                        select = cursor;
                    return text;
                case KeyCode.Home:
                    cursor = 0;
                    if (!key.shift)
                        select = cursor;
                    return text;
                case KeyCode.End:
                    cursor = text.Length;
                    if (!key.shift)
                        select = cursor;
                    return text;
                case KeyCode.Backspace:
                    if (to > from)
                        return Replace(text, from, to, "", ref cursor, ref select);
                    if (from == 0)
                        return text;
                    return Replace(text, from - 1, from, "", ref cursor, ref select);
                case KeyCode.Delete:
                    if (to > from)
                        return Replace(text, from, to, "", ref cursor, ref select);
                    if (to >= text.Length)
                        return text;
                    return Replace(text, from, to + 1, "", ref cursor, ref select);
            }
            char c = key.character;
            if (c == '\r')
                c = '\n';
            if (c == '\n')
                return multiline ? Replace(text, from, to, "\n", ref cursor, ref select) : null;
            if (c < ' ' || c == (char)127)
                return null;
            return Replace(text, from, to, c.ToString(), ref cursor, ref select);
        }

        static string Replace(string text, int from, int to, string with, ref int cursor, ref int select)
        {
            cursor = select = from + with.Length;
            return text.Substring(0, from) + with + text.Substring(to);
        }
    }
}
