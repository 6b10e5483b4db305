using System;
using VeltoEngine;

// The demo game's one script: says when it starts, counts its frames and prints every message the
// host sends it, so a run shows the scripts really run. In the showcase (the builder's --showcase
// sets "showcase") it builds a lit scene from the engine's ready-made objects: a ground plane; a
// red cube, a green sphere and a blue cylinder in Standard, Legacy Diffuse and Legacy Specular; a
// directional light with hard shadows, a point and a spot light; a yellow cube with a rigid body
// dropped from 3 m; a capsule on "Mover", which the scene's clip moves; a looping tone; and a GUI
// panel its OnGUI draws in the top left corner. In every game it also shows a line of text and a
// button in the game skin. It logs where things are, and where the main
// camera sees the points a screenshot is checked at; on the host's message it recolours the sphere
// and the panel and adds a cube of "Unlit/Color". Lengths and times are printed in whole
// thousandths, screen points in whole pixels from the lower left.
public class DemoBehaviour : MonoBehaviour
{
    public static int updates;
    public static string lastMessage = "";
    public bool showcase;

    GameObject m_Sphere;
    GameObject m_Dropped;
    Transform m_Mover;
    AudioSource m_Sound;
    int m_Reports;
    bool m_PanelRecoloured;
    bool m_GUIReported;

    static int Thousandths(float value)
    {
        return (int)Math.Round(value * 1000.0f);
    }

    void Start()
    {
        Console.WriteLine("DemoBehaviour: Start");
        if (showcase)
            BuildShowcase();
    }

    // Where the main camera shows a world point, as whole pixels from the lower left of the screen.
    static void ReportPoint(string what, Vector3 world)
    {
        Camera main = Camera.main;
        if (main == null)
            return;
        Vector3 screen = main.WorldToScreenPoint(world);
        Console.WriteLine("DemoBehaviour: point " + what + " at (" + (int)Math.Floor(screen.x) + ", "
            + (int)Math.Floor(screen.y) + ")");
    }

    static Material MaterialOf(string shaderName, Color color)
    {
        Material material = new Material(Shader.Find(shaderName));
        material.color = color;
        return material;
    }

    static GameObject Make(PrimitiveType kind, Vector3 position, Material material)
    {
        GameObject made = GameObject.CreatePrimitive(kind);
        made.transform.position = position;
        ((Renderer)made.GetComponent(typeof(Renderer))).sharedMaterial = material;
        return made;
    }

    static Light MakeLight(string name, LightType type, Vector3 position, Vector3 forward, Color color)
    {
        GameObject holder = new GameObject(name);
        holder.transform.position = position;
        holder.transform.rotation = Quaternion.LookRotation(forward);
        Light light = (Light)holder.AddComponent(typeof(Light));
        light.type = type;
        light.color = color;
        return light;
    }

    // The scene's name in the built-in font, floating above and behind the cylinder.
    static void MakeTitle()
    {
        GameObject title = new GameObject("Title");
        TextMesh text = (TextMesh)title.AddComponent(typeof(TextMesh));
        text.text = "Velto";
        text.anchor = TextAnchor.MiddleCenter;
        text.characterSize = 0.5f;
        text.color = new Color(1.0f, 0.9f, 0.3f, 1.0f);
        ((Renderer)title.GetComponent(typeof(Renderer))).sharedMaterial = text.font.material;
        title.transform.position = new Vector3(4.0f, 3.2f, 2.0f);
    }

    void BuildShowcase()
    {
        GameObject ground = Make(PrimitiveType.Plane, new Vector3(0.0f, 0.0f, 0.0f),
            MaterialOf("Standard", new Color(0.6f, 0.6f, 0.6f, 1.0f)));
        ground.transform.localScale = new Vector3(3.0f, 1.0f, 3.0f);
        Make(PrimitiveType.Cube, new Vector3(-3.0f, 0.5f, 0.0f), MaterialOf("Standard", new Color(0.8f, 0.1f, 0.1f, 1.0f)));
        m_Sphere = Make(PrimitiveType.Sphere, new Vector3(0.0f, 0.5f, 0.0f),
            MaterialOf("Legacy Shaders/Diffuse", new Color(0.1f, 0.8f, 0.1f, 1.0f)));
        Make(PrimitiveType.Cylinder, new Vector3(3.0f, 1.0f, 0.0f),
            MaterialOf("Legacy Shaders/Specular", new Color(0.1f, 0.2f, 0.9f, 1.0f)));
        m_Dropped = Make(PrimitiveType.Cube, new Vector3(1.5f, 3.0f, -3.0f),
            MaterialOf("Standard", new Color(0.9f, 0.8f, 0.1f, 1.0f)));
        m_Dropped.AddComponent(typeof(Rigidbody));

        // The sun from the upper left, a little behind the camera: shadows fall to the right.
        Light sun = MakeLight("Sun", LightType.Directional, new Vector3(0.0f, 10.0f, 0.0f),
            new Vector3(0.9f, -1.0f, 0.2f), new Color(1.0f, 0.97f, 0.9f, 1.0f));
        sun.shadows = LightShadows.Hard;
        Light point = MakeLight("Point", LightType.Point, new Vector3(-1.5f, 1.2f, -2.0f), new Vector3(0.0f, 0.0f, 1.0f),
            new Color(1.0f, 0.5f, 0.1f, 1.0f));
        point.range = 3.0f;
        Light spot = MakeLight("Spot", LightType.Spot, new Vector3(1.5f, 4.0f, 3.0f), new Vector3(0.0f, -1.0f, 0.0f),
            new Color(0.3f, 0.5f, 1.0f, 1.0f));
        spot.range = 8.0f;
        spot.spotAngle = 40.0f;
        MakeTitle();

        // The clip moves "Mover" along x; its capsule stands to the left of the row.
        m_Mover = transform.Find("Mover");
        if (m_Mover != null)
        {
            GameObject capsule = Make(PrimitiveType.Capsule, new Vector3(0.0f, 0.0f, 0.0f),
                MaterialOf("Standard", new Color(0.9f, 0.9f, 0.9f, 1.0f)));
            capsule.transform.parent = m_Mover;
            capsule.transform.localPosition = new Vector3(-6.0f, 1.0f, 3.0f);
        }

        // Four seconds long, so that its time grows between the two reports before it loops.
        const int rate = 22050;
        const int length = 4 * rate;
        AudioClip tone = AudioClip.Create("tone", length, 1, rate, false);
        float[] samples = new float[length];
        for (int i = 0; i < length; ++i)
            samples[i] = 0.2f * (float)Math.Sin(2.0 * Math.PI * 440.0 * i / rate);
        tone.SetData(samples, 0);
        // Made inactive, so the source starts playing on waking with its clip already set.
        GameObject speaker = new GameObject("Speaker");
        speaker.SetActive(false);
        m_Sound = (AudioSource)speaker.AddComponent(typeof(AudioSource));
        m_Sound.clip = tone;
        m_Sound.loop = true;
        speaker.SetActive(true);
        if (!m_Sound.isPlaying)
            m_Sound.Play();

        ReportPoint("red cube front", new Vector3(-3.0f, 0.5f, -0.5f));
        ReportPoint("red cube lit top", new Vector3(-3.0f, 1.0f, 0.0f));
        ReportPoint("red cube unlit side", new Vector3(-2.5f, 0.6f, 0.0f));
        ReportPoint("sphere", new Vector3(0.0f, 0.5f, -0.5f));
        ReportPoint("blue cylinder lit side", new Vector3(2.6f, 1.0f, -0.3f));
        // The sun falls towards +x: the cylinder's shadow lies to its right, the ground in front of
        // it is lit.
        ReportPoint("cylinder shadow", new Vector3(4.35f, 0.0f, 0.3f));
        ReportPoint("ground beside the shadow", new Vector3(4.35f, 0.0f, -1.5f));
        // Far past the ground's edge, straight ahead: the sky lies above it.
        ReportPoint("horizon", new Vector3(0.0f, 0.0f, 1000.0f));
        // Half a metre up the particle stream the builder puts at (-6.5, 0, -1), and a metre left of it.
        ReportPoint("stream", new Vector3(-6.5f, 0.5f, -1.0f));
        ReportPoint("beside the stream", new Vector3(-7.5f, 0.5f, -1.0f));
        // A metre and a half up, where the stream's particles have drifted 0.375 m right, half way
        // through their lives.
        ReportPoint("top of the stream", new Vector3(-6.125f, 1.5f, -1.0f));
        // On the terrain the builder lays beyond the ground plane, from z 15 on, just below it.
        ReportPoint("terrain", new Vector3(0.0f, -0.05f, 40.0f));
        ReportPoint("near terrain", new Vector3(0.0f, -0.05f, 18.0f));
        // The legacy sparks the builder puts at (6.5, 1, -1), and a metre right of them.
        ReportPoint("sparks", new Vector3(6.5f, 1.0f, -1.0f));
        ReportPoint("beside the sparks", new Vector3(7.5f, 1.0f, -1.0f));
    }

    void Update()
    {
        updates++;
    }

    // Reports at 0.5 s, while the clip still moves "Mover", and at 1.5 s of game time. The fixed
    // step keeps those times exact however long the frames take.
    void FixedUpdate()
    {
        if (!showcase || m_Reports >= 2 || Time.fixedTime < 0.5f + 1.0f * m_Reports - 0.001f)
            return;
        ++m_Reports;
        Console.WriteLine("DemoBehaviour: at " + Thousandths(Time.fixedTime) + " ms the yellow cube is at y "
            + Thousandths(m_Dropped.transform.position.y) + " mm, the mover at x "
            + (m_Mover != null ? Thousandths(m_Mover.localPosition.x) : -1) + " mm, the sound at "
            + Thousandths(m_Sound.time) + " ms");
        if (m_Reports == 2)
            ReportPoint("yellow cube top", m_Dropped.transform.position + new Vector3(0.0f, 0.5f, 0.0f));
    }

    // The showcase's GUI panel at (16, 16), 128 by 32: green, and yellow after the host's message.
    // The repaint pass places it through a clip region at its corner, so it is drawn at the
    // region's local (0, 0); the GUI texture shader doubles the half-strength colours.
    void OnGUI()
    {
        DrawPanel();
        // A line of text and a button in the game skin, clear of the points the screenshots are
        // checked at.
        GUI.Label(new Rect(20, 20, 300, 30), "Hello");
        if (GUI.Button(new Rect(20, 60, 160, 40), "Play"))
            Console.WriteLine("DemoBehaviour: Play clicked");
        if (Event.current.type == EventType.Repaint && !m_GUIReported)
        {
            m_GUIReported = true;
            Console.WriteLine("DemoBehaviour: drew its label and button");
        }
    }

    void DrawPanel()
    {
        if (!showcase || Event.current.type != EventType.Repaint)
            return;
        GUIClip.Push(new Rect(16, 16, 128, 32), new Vector2(0, 0), new Vector2(0, 0), false);
        Color32 colour = new Color32();
        colour.r = (byte)(m_PanelRecoloured ? 112 : 16);
        colour.g = (byte)(m_PanelRecoloured ? 112 : 80);
        colour.b = (byte)(m_PanelRecoloured ? 32 : 48);
        colour.a = 128;
        Graphics.DrawTexture(new Rect(0, 0, 128, 32), Texture2D.whiteTexture, new Rect(0, 0, 1, 1), 0, 0, 0, 0, colour);
        GUIClip.Pop();
    }

    void OnMsg(string message)
    {
        lastMessage = message;
        Console.WriteLine("DemoBehaviour: OnMsg \"" + message + "\" after " + updates + " updates");
        if (!showcase || m_Sphere == null)
            return;
        ((Renderer)m_Sphere.GetComponent(typeof(Renderer))).material.color = new Color(0.8f, 0.1f, 0.8f, 1.0f);
        m_PanelRecoloured = true;
        Make(PrimitiveType.Cube, new Vector3(0.0f, 2.5f, -4.0f), MaterialOf("Unlit/Color", new Color(1.0f, 0.5f, 0.0f, 1.0f)));
        ReportPoint("unlit cube front", new Vector3(0.0f, 2.5f, -4.5f));
        Console.WriteLine("DemoBehaviour: recoloured the sphere and the GUI panel and added an unlit cube");
    }
}
