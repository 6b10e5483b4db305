using VeltoEngine;

// The work of one row of the peer table, chosen by its fields: objects made at Start (empty, or
// each with an Update of its own), or boxes falling onto a ground; then frames are timed from
// the second frame on, as the peer's script times them, the boxes' end state is printed and the
// player quits.
public class PeerWork : MonoBehaviour
{
    public int objects = 0;
    public bool updateEach = false;
    public int boxes = 0;
    public int frames = 100;

    // The boxes stand apart on a square grid, each dropped from one of ten heights, so none lands
    // on another: every box ends resting on the ground whichever engine steps them, and the two
    // engines do the same work to the same end rather than settling stacks each its own way.
    const int kGridSide = 32;
    const float kSpacing = 1.5f;

    int m_Frame = -1;
    float m_Start;
    Rigidbody[] m_Bodies = new Rigidbody[0];

    void Start()
    {
        // Frames as fast as they come, as the peer's server runs them: the player's own ceiling of
        // 1,000 frames a second still holds.
        QualitySettings.vSyncCount = 0;
        float made = Time.realtimeSinceStartup;
        for (int i = 0; i < objects; ++i)
        {
            GameObject gameObject = new GameObject("Object");
            if (updateEach)
                gameObject.AddComponent<PeerTicker>();
        }
        if (boxes > 0)
        {
            // One fixed step (the default 0.02 s) for every frame, however fast the frames come.
            Time.captureFramerate = 50;
            GameObject ground = GameObject.CreatePrimitive(PrimitiveType.Cube);
            ground.transform.position = new Vector3(0, -0.5f, 0);
            ground.transform.localScale = new Vector3(200, 1, 200);
            m_Bodies = new Rigidbody[boxes];
            for (int i = 0; i < boxes; ++i)
            {
                GameObject box = GameObject.CreatePrimitive(PrimitiveType.Cube);
                box.transform.position =
                    new Vector3((i % kGridSide) * kSpacing, 1 + (i % 10) * kSpacing, (i / kGridSide) * kSpacing);
                m_Bodies[i] = box.AddComponent<Rigidbody>();
            }
        }
        Debug.Log(string.Format("peer: made in {0:F1} ms", (Time.realtimeSinceStartup - made) * 1000));
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 0)
            Debug.Log("peer: first frame");
        if (m_Frame == 1)
            m_Start = Time.realtimeSinceStartup;
        if (m_Frame == 1 + frames)
        {
            Debug.Log(string.Format("peer: {0} frames in {1:F1} ms", frames, (Time.realtimeSinceStartup - m_Start) * 1000));
            LogEndState();
            Debug.Log("peer: done");
            Application.Quit();
        }
    }

    // The boxes' mean height and how many sleep: the table compares the end states of both engines.
    void LogEndState()
    {
        if (m_Bodies.Length == 0)
            return;
        double height = 0;
        int asleep = 0;
        foreach (Rigidbody body in m_Bodies)
        {
            height += body.transform.position.y;
            if (body.IsSleeping())
                ++asleep;
        }
        Debug.Log(string.Format("peer: end mean height {0:F3}, {1} asleep", height / m_Bodies.Length, asleep));
    }
}

public class PeerTicker : MonoBehaviour
{
    public int ticks;

    void Update()
    {
        ++ticks;
    }
}
