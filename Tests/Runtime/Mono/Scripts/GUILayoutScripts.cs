using System;
using System.Collections.Generic;
using VeltoEngine;

namespace TestScripts
{
    // Lays out the case the test names inside a 400 x 300 area and, at each repaint, records the
    // rect of every laid-out thing as "x y w h" (joined with '|').
    public class GUILayoutProbe : MonoBehaviour
    {
        // No initialisers: the test sets the case before the class is first used, and a static
        // constructor running after that would undo it.
        public static string s_Case;
        static List<string> s_Rects;

        // Fixed-size styles: neither stretches; the first has margins of 4.
        static GUIStyle Style(int margin)
        {
            GUIStyle style = new GUIStyle();
            style.stretchWidth = false;
            style.stretchHeight = false;
            style.margin = new RectOffset(margin, margin, margin, margin);
            return style;
        }

        static void Note()
        {
            if (Event.current.type != EventType.Repaint)
                return;
            Rect r = GUILayoutUtility.GetLastRect();
            s_Rects.Add(r.x + " " + r.y + " " + r.width + " " + r.height);
        }

        static void WindowContent(int id)
        {
            GUIStyle m0 = Style(0);
            GUILayoutUtility.GetRect(100, 40, m0);
            GUILayoutUtility.GetRect(30, 20, m0);
            // Windows run after the OnGUI that opened them: this goes in a record of its own.
            Rect r = GUILayoutUtility.GetLastRect();
            if (Event.current.type == EventType.Repaint)
                Recorder.Add("window " + r.x + " " + r.y + " " + r.width + " " + r.height);
        }

        void OnGUI()
        {
            if (s_Rects == null)
                s_Rects = new List<string>();
            s_Rects.Clear();
            GUIStyle m4 = Style(4);
            GUIStyle m0 = Style(0);
            GUILayout.BeginArea(new Rect(0, 0, 400, 300));
            switch (s_Case)
            {
                case "fixed":
                    GUILayoutUtility.GetRect(100, 20, m4); Note();
                    GUILayoutUtility.GetRect(50, 30, m4); Note();
                    break;
                case "expand":
                    GUILayoutUtility.GetRect(100, 20, m4, GUILayout.ExpandWidth(true)); Note();
                    GUILayoutUtility.GetRect(100, 30, m4, GUILayout.Width(60)); Note();
                    GUILayoutUtility.GetRect(10, 10, m0, GUILayout.ExpandWidth(true), GUILayout.MaxWidth(120)); Note();
                    break;
                case "flexible":
                    GUILayout.BeginHorizontal();
                    GUILayoutUtility.GetRect(100, 20, m4); Note();
                    GUILayout.FlexibleSpace();
                    GUILayoutUtility.GetRect(50, 20, m4); Note();
                    GUILayout.EndHorizontal(); Note();
                    break;
                case "minmax":
                    GUILayout.BeginHorizontal(GUILayout.Width(200));
                    GUILayoutUtility.GetRect(50, 150, 20, 20, m0); Note();
                    GUILayoutUtility.GetRect(50, 150, 20, 20, m0); Note();
                    GUILayout.EndHorizontal();
                    GUILayoutUtility.GetRect(10, 10, m0, GUILayout.MinWidth(70)); Note();
                    break;
                case "nested":
                    GUIStyle padded = Style(0);
                    padded.padding = new RectOffset(10, 10, 10, 10);
                    GUILayout.BeginVertical(padded);
                    GUILayout.BeginHorizontal();
                    GUILayoutUtility.GetRect(30, 30, m4); Note();
                    GUILayoutUtility.GetRect(30, 30, m4); Note();
                    GUILayout.EndHorizontal(); Note();
                    GUILayout.Space(12);
                    GUILayoutUtility.GetRect(20, 5, m0); Note();
                    GUILayout.EndVertical(); Note();
                    break;
                case "scroll":
                    GUILayout.BeginScrollView(Vector2.zero, GUIStyle.none, GUIStyle.none, GUILayout.Height(100));
                    for (int row = 0; row < 30; ++row)
                    {
                        GUILayoutUtility.GetRect(50, 20, m0);
                        if (row == 0 || row == 29)
                            Note();
                    }
                    GUILayout.EndScrollView(); Note();
                    break;
                case "window":
                    // Sized by its content: the rect it was opened with gives its place only.
                    Rect window = GUILayout.Window(3, new Rect(50, 60, 10, 10), WindowContent, "", m0);
                    if (Event.current.type == EventType.Repaint)
                        s_Rects.Add(window.x + " " + window.y + " " + window.width + " " + window.height);
                    break;
                case "mismatch":
                    // One control more in every event after the layout event.
                    if (Event.current.type != EventType.Layout)
                        GUILayoutUtility.GetRect(10, 10, m0);
                    GUILayoutUtility.GetRect(10, 10, m0); Note();
                    break;
            }
            GUILayout.EndArea();
            if (Event.current.type == EventType.Repaint)
                Recorder.Add(string.Join("|", s_Rects.ToArray()));
        }
    }

    // One control at a fixed place, chosen by the test; records what it returns at each event
    // other than layout as "Type:result".
    public class GUIControlProbe : MonoBehaviour
    {
        // No initialisers, for the reason the layout probe has none.
        public static string s_Control;
        public static string s_Text;
        public static float s_Value;
        public static int s_Selected;
        public static bool s_FocusByName;


        void OnGUI()
        {
            Rect place = new Rect(10, 10, 200, 20);
            EventType type = Event.current.type;
            string result = "";
            switch (s_Control)
            {
                case "textfield":
                    GUI.SetNextControlName("field");
                    s_Text = GUI.TextField(place, s_Text, 5);
                    result = s_Text;
                    break;
                case "password":
                    s_Text = GUI.PasswordField(place, s_Text, '*');
                    result = s_Text;
                    break;
                case "slider":
                    s_Value = GUI.HorizontalSlider(place, s_Value, 0, 100, GUIStyle.none, ThumbStyle());
                    result = s_Value.ToString("0.##");
                    break;
                case "scrollbar":
                    // 200 high for a range of 100 showing 50: a thumb of 100 with 100 of travel.
                    s_Value = GUI.VerticalScrollbar(new Rect(10, 10, 20, 200), s_Value, 50, 0, 100, GUIStyle.none);
                    result = s_Value.ToString("0.##");
                    break;
                case "tooltip":
                    GUI.Button(place, new GUIContent("b", "tip"), GUIStyle.none);
                    result = GUI.tooltip;
                    break;
                case "repeat":
                    result = GUI.RepeatButton(place, "r", GUIStyle.none).ToString();
                    break;
                case "toolbar":
                    s_Selected = GUI.Toolbar(place, s_Selected, new string[] { "a", "b", "c", "d" }, GUIStyle.none);
                    result = s_Selected.ToString();
                    break;
            }
            if (s_FocusByName && type != EventType.Layout)
            {
                GUI.FocusControl("field");
                s_FocusByName = false;
            }
            if (type != EventType.Layout)
                Recorder.Add(type + ":" + result + (GUIUtility.hotControl != 0 ? " hot" : "")
                    + (GUI.GetNameOfFocusedControl() != "" ? " focus " + GUI.GetNameOfFocusedControl() : ""));
        }

        // A thumb 20 wide: the track's 200 leave 180 of travel for 0 to 100.
        static GUIStyle s_Thumb;
        static GUIStyle ThumbStyle()
        {
            if (s_Thumb == null)
            {
                s_Thumb = new GUIStyle();
                s_Thumb.fixedWidth = 20;
            }
            return s_Thumb;
        }
    }

    // The editing and placement helpers of the controls that need no event.
    public static class GUIControlCalls
    {
        public static string CopyBuffer() { return GUIUtility.systemCopyBuffer; }

        public static string GridCells()
        {
            GUIStyle style = new GUIStyle();
            style.margin = new RectOffset(2, 6, 4, 0);
            Type gui = typeof(GUI);
            var method = gui.GetMethod("GridCells", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static);
            Rect[] cells = (Rect[])method.Invoke(null, new object[] { new Rect(0, 0, 100, 50), 5, 2, style });
            List<string> text = new List<string>();
            foreach (Rect cell in cells)
                text.Add(cell.x + " " + cell.y + " " + cell.width + " " + cell.height);
            return string.Join("|", text.ToArray());
        }

        public static string ScaledImage(int mode, float imageAspect)
        {
            var method = typeof(GUI).GetMethod("ScaledImageRects", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static);
            object[] arguments = new object[] { new Rect(0, 0, 200, 100), (ScaleMode)mode, imageAspect, null, null };
            method.Invoke(null, arguments);
            Rect screen = (Rect)arguments[3];
            Rect source = (Rect)arguments[4];
            return screen.x + " " + screen.y + " " + screen.width + " " + screen.height + "/" + source.x + " " + source.y
                + " " + source.width + " " + source.height;
        }
    }
}
