using System;
using VeltoEngine;

namespace TestScripts
{
    // GUIStyle and GUIStyleState as scripts use them; an exception comes back as "Type|message".
    public static class GUIStyleCalls
    {
        static string O(RectOffset o) { return o.left + "," + o.right + "," + o.top + "," + o.bottom; }

        // Assigning the padding changes it and no other offset.
        public static string AssignPadding()
        {
            GUIStyle style = new GUIStyle();
            style.border = new RectOffset(1, 1, 1, 1);
            style.padding = new RectOffset(2, 3, 4, 5);
            return O(style.border) + " " + O(style.margin) + " " + O(style.padding) + " " + O(style.overflow);
        }

        // A copy is independent of its source; a state read through the style sees later changes.
        public static string CopyAndStates()
        {
            GUIStyle source = new GUIStyle();
            source.name = "source";
            source.fixedWidth = 12f;
            GUIStyle copy = new GUIStyle(source);
            copy.name = "copy";
            GUIStyleState normal = source.normal;
            GUIStyleState red = new GUIStyleState();
            red.textColor = new Color(1f, 0f, 0f, 1f);
            source.normal = red;
            return source.name + " " + copy.name + " " + copy.fixedWidth + " " + normal.textColor.r + " "
                + source.richText + " " + source.stretchWidth + " " + source.stretchHeight;
        }

        public static string NullContentSize()
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = 30f;
            style.fixedHeight = 20f;
            Vector2 size = style.CalcSize(null);
            return size.x + "," + size.y;
        }

        [Serializable]
        public class StyleJson
        {
            public GUIStyle style;
        }

        // A style field as JSON: its references as objects holding "instanceID", read back.
        public static string Json()
        {
            StyleJson holder = new StyleJson();
            holder.style = new GUIStyle();
            holder.style.name = "json";
            holder.style.padding = new RectOffset(1, 2, 3, 4);
            holder.style.wordWrap = true;
            string json = JsonUtility.ToJson(holder);
            StyleJson back = new StyleJson();
            JsonUtility.FromJsonOverwrite(json, back);
            return json.Contains("\"m_Font\":{\"instanceID\":0}") + " " + back.style.name + " " + O(back.style.padding)
                + " " + back.style.wordWrap;
        }

        public static string DragOutsideAWindow()
        {
            try { GUI.DragWindow(); return "returned"; }
            catch (Exception e) { return e.GetType().FullName + "|" + e.Message; }
        }
    }
}

namespace FieldScripts
{
    // A script with a style field, read and written as a component's data.
    public class StyleHolder : MonoBehaviour
    {
        public GUIStyle style;
        public int after = 3;
        public GUIStyle[] styles;
    }
}

namespace TestScripts
{
    // A button and a window drawn through the GUI manager; it records a click as "click", each run
    // of the window function as "window:<event type>", and a second window asked for inside the
    // first's function as "nested:<rect width>". With s_Modal the window is modal and the script
    // records the type of every event but layout and repaint its OnGUI sees as "saw:<type>".
    public class GUIControlsProbe : MonoBehaviour
    {
        public static bool s_Nest;
        public static bool s_Modal;
        GUIStyle m_Style;

        void OnGUI()
        {
            if (m_Style == null)
                m_Style = new GUIStyle();
            EventType type = Event.current.type;
            if (s_Modal && type != EventType.Layout && type != EventType.Repaint)
                Recorder.Add("saw:" + type);
            if (GUI.Button(new Rect(0, 0, 100, 40), "b", m_Style))
                Recorder.Add("click");
            if (s_Modal)
                GUI.ModalWindow(7, new Rect(200, 200, 100, 100), WindowFunction, new GUIContent("w"), m_Style);
            else
                GUI.Window(7, new Rect(200, 200, 100, 100), WindowFunction, new GUIContent("w"), m_Style);
        }

        void WindowFunction(int id)
        {
            Recorder.Add("window:" + Event.current.type);
            if (s_Nest)
                Recorder.Add("nested:" + GUI.Window(8, new Rect(0, 0, 50, 50), WindowFunction, "n").width);
        }
    }
}
