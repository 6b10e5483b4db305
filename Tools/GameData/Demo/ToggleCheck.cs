using System;
using VeltoEngine;

// Draws two toggles in the game skin, the first on and the second off, at (20, 20) and (20, 60),
// each 160 by 20, and says so after its first repaint.
public class ToggleCheck : MonoBehaviour
{
    bool m_Said;

    void OnGUI()
    {
        GUI.Toggle(new Rect(20, 20, 160, 20), true, "Sound on");
        GUI.Toggle(new Rect(20, 60, 160, 20), false, "Music off");
        if (Event.current.type == EventType.Repaint && !m_Said)
        {
            m_Said = true;
            Console.WriteLine("ToggleCheck: drew its toggles");
        }
    }
}
