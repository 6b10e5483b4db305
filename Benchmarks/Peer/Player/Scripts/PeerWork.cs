using VeltoEngine;

// The work of one row of the peer table, chosen by its fields: objects made at Start (empty, or
// each with an Update of its own), or boxes falling onto a ground; then frames are timed from
// the second frame on, as the peer's script times them, and the player quits.
public class PeerWork : MonoBehaviour
{
    public int objects = 0;
    public bool updateEach = false;
    public int boxes = 0;
    public int frames = 100;

    int m_Frame = -1;
    float m_Start;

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
            for (int i = 0; i < boxes; ++i)
            {
                GameObject box = GameObject.CreatePrimitive(PrimitiveType.Cube);
                box.transform.position = new Vector3((i % 10) * 1.5f, 1 + (i / 100) * 1.5f, ((i / 10) % 10) * 1.5f);
                box.AddComponent<Rigidbody>();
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
            Debug.Log("peer: done");
            Application.Quit();
        }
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
