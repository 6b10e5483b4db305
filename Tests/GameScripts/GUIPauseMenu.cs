using VeltoEngine;

// A TV game's pause window in the game skin at the skin's own sizes, laid out automatically: a
// "Resume" button, a toolbar whose middle cell is chosen, a toggle that is on, a slider half way and
// a "Back" button. Beside it a second window shows the skin's button, toggle and text field in each
// of the eight states, a row a state, and under them a slider in a rect taller than its track. It
// logs once the rect of each window and control, in screen pixels from the top left.
public class GUIPauseMenu : MonoBehaviour
{
    static readonly string[] States = { "normal", "hover", "active", "focused", "onNormal", "onHover", "onActive",
        "onFocused" };
    const float RowHeight = 40;

    Rect pause = new Rect(40, 40, 10, 10);
    // Clear of the middle of the screen, where the scene's logo is.
    Rect states = new Rect(720, 40, 480, 30 + RowHeight * 9 + 10);
    int difficulty = 1;
    bool subtitles = true;
    float volume = 0.5f;
    float brightness = 0.5f;
    string rects = "";
    bool noted;
    bool reported;

    void Note(string control, Rect r, Rect window)
    {
        rects += " " + control + "=" + (int)(r.x + window.x) + "," + (int)(r.y + window.y) + "," + (int)r.width + ","
            + (int)r.height;
    }

    void NoteLast(string control)
    {
        if (Event.current.type == EventType.Repaint && !noted)
            Note(control, GUILayoutUtility.GetLastRect(), pause);
    }

    void Menu(int id)
    {
        GUILayout.Button("Resume");
        NoteLast("resume");
        difficulty = GUILayout.Toolbar(difficulty, new string[] { "Easy", "Normal", "Hard" });
        NoteLast("toolbar");
        subtitles = GUILayout.Toggle(subtitles, "Subtitles");
        NoteLast("toggle");
        volume = GUILayout.HorizontalSlider(volume, 0, 1);
        NoteLast("slider");
        GUILayout.Button("Back");
        NoteLast("back");
        if (Event.current.type == EventType.Repaint)
            noted = true;
    }

    // Each state drawn as the style draws it: hover, active (which needs hover too), on and the
    // keyboard focus as the state's name says.
    void StateRows(int id)
    {
        GUISkin skin = GUI.skin;
        for (int row = 0; row < States.Length; ++row)
        {
            bool on = row >= 4;
            int kind = row % 4;
            bool hover = kind == 1 || kind == 2;
            bool active = kind == 2;
            bool focus = kind == 3;
            float y = 30 + row * RowHeight;
            Rect button = new Rect(10, y, 140, 30);
            Rect toggle = new Rect(170, y, 140, 20);
            Rect field = new Rect(330, y, 140, 24);
            if (Event.current.type == EventType.Repaint)
            {
                skin.button.Draw(button, new GUIContent("Apply"), hover, active, on, focus);
                skin.toggle.Draw(toggle, new GUIContent("Music"), hover, active, on, focus);
                skin.textField.Draw(field, new GUIContent("Name"), hover, active, on, focus);
                if (!reported)
                {
                    Note(States[row] + "_button", button, states);
                    Note(States[row] + "_toggle", toggle, states);
                    Note(States[row] + "_field", field, states);
                }
            }
        }
        Rect tall = new Rect(10, 30 + RowHeight * 8, 300, 30);
        brightness = GUI.HorizontalSlider(tall, brightness, 0, 1);
        if (Event.current.type == EventType.Repaint && !reported)
            Note("tall_slider", tall, states);
    }

    void OnGUI()
    {
        pause = GUILayout.Window(1, pause, Menu, "Paused", GUILayout.Width(320));
        states = GUI.Window(2, states, StateRows, "States");
        // The windows run after this OnGUI, so their rects are there one repaint later.
        if (Event.current.type == EventType.Repaint && noted && !reported)
        {
            reported = true;
            Note("pause", new Rect(0, 0, pause.width, pause.height), pause);
            Note("states", new Rect(0, 0, states.width, states.height), states);
            Debug.Log("GUIPauseMenu: rects" + rects);
        }
    }
}
