using VeltoEngine;

// The work of one row of the peer table, chosen by its fields: objects made at Start (empty, or
// each with an Update of its own), boxes falling onto a ground, or particles that all live
// through the run in front of a camera; then frames are timed from
// the second frame on, as the peer's script times them, the end state (the boxes' heights, the
// particles' count) is printed and the player quits.
public class PeerWork : MonoBehaviour
{
    public int objects = 0;
    public bool updateEach = false;
    public int boxes = 0;
    public int frames = 100;
    public int particles = 0;

    // The boxes stand apart on a square grid, each dropped from one of ten heights, so none lands
    // on another: every box ends resting on the ground whichever engine steps them, and the two
    // engines do the same work to the same end rather than settling stacks each its own way.
    const int kGridSide = 32;
    const float kSpacing = 1.5f;

    int m_Frame = -1;
    float m_Start;
    Rigidbody[] m_Bodies = new Rigidbody[0];
    ParticleSystem m_Particles;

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
        if (particles > 0)
            MakeParticles();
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

    // One system's particles, all emitted at once and living through the run, flying away from a
    // camera that sees them, so every frame moves them and draws them again.
    void MakeParticles()
    {
        Time.captureFramerate = 50;
        GameObject camera = new GameObject("Camera");
        camera.AddComponent<Camera>();
        camera.transform.position = new Vector3(0, 0, -10);
        ParticleSystem system = new GameObject("Particles").AddComponent<ParticleSystem>();
        system.maxParticles = particles;
        system.startLifetime = 1000;
        system.startSpeed = 5;
        system.emissionRate = 0;
        system.Emit(particles);
        m_Particles = system;
    }

    // The boxes' mean height and how many sleep: the table compares the end states of both engines.
    void LogEndState()
    {
        if (m_Particles != null)
            Debug.Log(string.Format("peer: end {0} particles", m_Particles.particleCount));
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
