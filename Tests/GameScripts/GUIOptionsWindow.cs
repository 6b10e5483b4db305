using VeltoEngine;

// An options window in the game skin, laid out automatically: its title, a first line, a slider and
// a name field in a box. It logs once the rect of the window and of each control, in screen pixels
// from the top left.
public class GUIOptionsWindow : MonoBehaviour
{
    float quality = 0.25f;
    string playerName = "Ada";
    Rect window = new Rect(40, 40, 10, 10);
    string rects = "";
    bool noted;
    bool reported;

    void Note(string control)
    {
        if (Event.current.type != EventType.Repaint || noted)
            return;
        // Inside the window function a rect is the window's own.
        Rect r = GUILayoutUtility.GetLastRect();
        rects += " " + control + "=" + (int)(r.x + window.x) + "," + (int)(r.y + window.y) + "," + (int)r.width + ","
            + (int)r.height;
    }

    void Options(int id)
    {
        GUILayout.Label("Quality");
        Note("label");
        quality = GUILayout.HorizontalSlider(quality, 0, 1);
        Note("slider");
        GUILayout.BeginVertical(GUI.skin.box);
        playerName = GUILayout.TextField(playerName, 16);
        Note("field");
        GUILayout.EndVertical();
        Note("box");
        if (Event.current.type == EventType.Repaint)
            noted = true;
    }

    void OnGUI()
    {
        window = GUILayout.Window(1, window, Options, "Options", GUILayout.Width(300));
        // The window runs after this OnGUI, so its rects are there one repaint later.
        if (Event.current.type == EventType.Repaint && noted && !reported)
        {
            reported = true;
            Debug.Log("GUIOptionsWindow: rects window=" + (int)window.x + "," + (int)window.y + ","
                + (int)window.width + "," + (int)window.height + rects);
        }
    }
}
