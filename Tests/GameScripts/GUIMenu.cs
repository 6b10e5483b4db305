using VeltoEngine;

// A game's menu in the automatic layout: a label, a button, a toggle, a name field, a volume
// slider, a list of 30 rows that scrolls and a toolbar. It logs what the player changes, the frame
// the W key goes down, and once the rect of each control, in screen pixels from the top left.
public class GUIMenu : MonoBehaviour
{
    string playerName = "";
    bool sound = true;
    float volume = 0.25f;
    int tab;
    Vector2 scroll;
    int presses;
    bool reported;
    string rects = "";

    void Note(string control)
    {
        if (Event.current.type != EventType.Repaint || reported)
            return;
        Rect r = GUILayoutUtility.GetLastRect();
        // The area starts at (40, 40).
        rects += " " + control + "=" + (int)(r.x + 40) + "," + (int)(r.y + 40) + "," + (int)r.width + "," + (int)r.height;
    }

    void Update()
    {
        if (Input.GetKeyDown(KeyCode.W))
            Debug.Log("GUIMenu: key W down");
    }

    void OnGUI()
    {
        GUILayout.BeginArea(new Rect(40, 40, 360, 560));
        GUILayout.BeginVertical();
        GUILayout.Label("Main menu");
        Note("label");
        if (GUILayout.Button("Play"))
            Debug.Log("GUIMenu: play pressed " + ++presses);
        Note("button");
        bool newSound = GUILayout.Toggle(sound, "Sound");
        Note("toggle");
        if (newSound != sound)
        {
            sound = newSound;
            Debug.Log("GUIMenu: sound " + (sound ? "on" : "off"));
        }
        string newName = GUILayout.TextField(playerName, 16);
        Note("field");
        if (newName != playerName)
        {
            playerName = newName;
            Debug.Log("GUIMenu: name " + playerName);
        }
        float newVolume = GUILayout.HorizontalSlider(volume, 0, 1);
        Note("slider");
        if (newVolume != volume)
        {
            volume = newVolume;
            Debug.Log("GUIMenu: volume " + volume.ToString("0.00"));
        }
        scroll = GUILayout.BeginScrollView(scroll, GUILayout.Height(160));
        for (int row = 0; row < 30; ++row)
            GUILayout.Label("Row " + row);
        GUILayout.EndScrollView();
        Note("list");
        int newTab = GUILayout.Toolbar(tab, new string[] { "Easy", "Normal", "Hard" });
        Note("toolbar");
        if (newTab != tab)
        {
            tab = newTab;
            Debug.Log("GUIMenu: tab " + tab);
        }
        GUILayout.EndVertical();
        GUILayout.EndArea();
        if (Event.current.type == EventType.Repaint && !reported)
        {
            reported = true;
            Debug.Log("GUIMenu: rects" + rects);
        }
    }
}
