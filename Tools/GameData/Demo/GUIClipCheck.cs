using System;
using VeltoEngine;

// Shows the immediate-mode GUI at work: prints the types of the first two events its OnGUI gets
// (a layout pass comes before every other event), and on every repaint draws a white square
// through a clip region at (100, 50): the texture goes to the region's local (0, 0), so it lands
// at screen (100, 50) to (163, 113). The colour is half white, which the GUI texture shader
// doubles to white.
public class GUIClipCheck : MonoBehaviour
{
    int m_Printed;

    void OnGUI()
    {
        Event current = Event.current;
        if (m_Printed < 2)
        {
            m_Printed++;
            Console.WriteLine("GUIClipCheck: event " + m_Printed + " " + current.type);
        }
        if (current.type != EventType.Repaint)
            return;
        GUIClip.Push(new Rect(100, 50, 64, 64), new Vector2(0, 0), new Vector2(0, 0), false);
        Color32 half = new Color32();
        half.r = half.g = half.b = half.a = 128;
        Graphics.DrawTexture(new Rect(0, 0, 64, 64), Texture2D.whiteTexture, new Rect(0, 0, 1, 1), 0, 0, 0, 0, half);
        GUIClip.Pop();
    }
}
