using System;
using System.Collections.Generic;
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
        public static string s_ExitFrom = "";
        public static string s_Destroyer = "";
        public static string s_Victim = "";
        public static bool s_PopAll;
        public static bool s_RecordMouse;
        public static int s_SetDisplayIndex = -1;
        public static int[] s_Ids = new int[3];
        static List<GUIProbe> s_Probes = new List<GUIProbe>();

        public static void Reset()
        {
            s_UseOn = EventType.Ignore;
            s_UsedBy = "";
            s_ThrowFrom = "";
            s_ExitFrom = "";
            s_Destroyer = "";
            s_Victim = "";
            s_PopAll = false;
            s_RecordMouse = false;
            s_SetDisplayIndex = -1;
            s_Ids = new int[3];
            s_Probes.Clear();
            MouseMovedFlag();
        }

        public static int Id(int index) { return s_Ids[index]; }

        // Whether the GUI told the scene's mouse events that it used the mouse; cleared by reading.
        public static bool MouseMovedFlag()
        {
            FieldInfo flag = typeof(MonoBehaviour).Assembly.GetType("VeltoEngine.SendMouseEvents")
                .GetField("s_MouseUsed", BindingFlags.NonPublic | BindingFlags.Static);
            bool value = (bool)flag.GetValue(null);
            flag.SetValue(null, false);
            return value;
        }

        void Awake() { s_Probes.Add(this); }

        // The first OnGUI of the destroyer destroys the victim at once.
        void DestroyVictim()
        {
            foreach (GUIProbe probe in s_Probes)
            {
                if (probe != null && probe.name == s_Victim)
                {
                    Recorder.Add(name + " destroys " + s_Victim);
                    s_Victim = "";
                    VeltoEngine.Object.DestroyImmediate(probe);
                    return;
                }
            }
        }

        void OnGUI()
        {
            Event current = Event.current;
            EventType type = current.rawType;
            if (s_Destroyer == name && s_Victim != "")
                DestroyVictim();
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
            if (s_RecordMouse)
                Recorder.Add(name + " mouse " + (int)current.mousePosition.x + "," + (int)current.mousePosition.y);
            if (s_ThrowFrom == name)
            {
                // Leaves a region open and in force when it throws.
                GUIClip.Push(new Rect(100, 50, 10, 10), new Vector2(0, 0), new Vector2(0, 0), false);
                throw new InvalidOperationException("OnGUI of " + name + " failed");
            }
            if (type == s_UseOn && (s_UsedBy == "" || s_UsedBy == name))
                current.Use();
            if (s_ExitFrom == name)
                GUIUtility.ExitGUI();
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
