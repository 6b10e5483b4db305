using System;
using System.Reflection;
using VeltoEngine;

namespace TestScripts
{
    // A GUI script that records each OnGUI as "object:type", takes three focusable controls and
    // does what the test set up for the event types it names.
    public class GUIProbe : MonoBehaviour
    {
        public static EventType s_UseOn = EventType.Ignore;
        public static string s_UsedBy = "";
        public static string s_ThrowFrom = "";
        public static bool s_PopAll;
        public static int s_SetDisplayIndex = -1;
        public static int[] s_Ids = new int[3];

        public static void Reset()
        {
            s_UseOn = EventType.Ignore;
            s_UsedBy = "";
            s_ThrowFrom = "";
            s_PopAll = false;
            s_SetDisplayIndex = -1;
            s_Ids = new int[3];
        }

        public static int Id(int index) { return s_Ids[index]; }

        void OnGUI()
        {
            Event current = Event.current;
            EventType type = current.rawType;
            for (int i = 0; i < 3; ++i)
                s_Ids[i] = GUIUtility.GetControlID(100 + i, FocusType.Keyboard);
            if (type == EventType.Layout || type == EventType.Repaint)
            {
                Recorder.Add(name + ":" + type);
                return;
            }
            Recorder.Add(name + ":" + type + (current.keyCode != KeyCode.None ? "/" + current.keyCode : ""));
            if (s_SetDisplayIndex >= 0)
            {
                current.displayIndex = s_SetDisplayIndex;
                Recorder.Add("display " + current.displayIndex + " " + current.type + " "
                    + (GUIUtility.GetControlID(FocusType.Passive) > 0));
            }
            if (s_PopAll)
            {
                Event popped = new Event();
                while (Event.PopEvent(popped))
                    Recorder.Add("popped " + popped.rawType);
            }
            if (s_ThrowFrom == name)
                throw new InvalidOperationException("OnGUI of " + name + " failed");
            if (type == s_UseOn && (s_UsedBy == "" || s_UsedBy == name))
                current.Use();
        }
    }

    // Draws on displays 1 and 2 only.
    public class GUIOnOtherDisplays : MonoBehaviour
    {
        [GUITarget(1, 2)]
        void OnGUI() { }
    }

    // The Event, GUIUtility, GUIClip and GUISettings calls outside any OnGUI.
    public static class GUICalls
    {
        public static string EventTypes()
        {
            Event e = new Event();
            e.type = EventType.MouseDown;
            return e.type + " " + e.rawType;
        }

        public static string CommandName()
        {
            Event e = new Event();
            string before = "[" + e.commandName + "]";
            e.commandName = "Copy";
            Event copy = new Event(e);
            e.commandName = null;
            return before + " [" + copy.commandName + "] [" + e.commandName + "]";
        }

        public static string NullEvent()
        {
            Event e = new Event();
            typeof(Event).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(e, IntPtr.Zero);
            try
            {
                return "read " + e.button;
            }
            catch (NullReferenceException exception)
            {
                return exception.Message;
            }
        }

        public static string ControlIds()
        {
            int permanent = GUIUtility.GetPermanentControlID();
            int first = GUIUtility.GetControlID(5, FocusType.Keyboard);
            int second = GUIUtility.GetControlID(5, FocusType.Keyboard);
            int next = GUIUtility.GetPermanentControlID();
            return (first - permanent) + " " + (second - permanent) + " " + (next - permanent);
        }

        public static string TopmostRect()
        {
            Rect r = GUIClip.topmostRect;
            return r.x + " " + r.y + " " + r.width + " " + r.height;
        }

        public static string CursorFlashSpeed()
        {
            return new GUISettings().cursorFlashSpeed.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture);
        }
    }
}
