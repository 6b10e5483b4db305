using System;
using VeltoEngine;

// The particle system as a game drives it (the builder's --particles scene, whose camera sits at the
// origin looking along +z): the system is stopped and three particles are set by script, red, green
// and blue, a metre wide, centred on (-1.5, 1.5, 5), (0, 1.5, 5) and (1.5, 1.5, 5), drawn in the render
// mode the field gives (0 billboard, 1 stretched, 4 mesh). Once they have been drawn for a few frames
// it says so.
public class ParticleCheck : MonoBehaviour
{
    public int renderMode;

    ParticleSystem m_System;
    int m_Frames;

    void Start()
    {
        GameObject holder = GameObject.Find("Particles");
        m_System = holder != null ? (ParticleSystem)holder.GetComponent(typeof(ParticleSystem)) : null;
        ParticleSystemRenderer renderer
            = holder != null ? (ParticleSystemRenderer)holder.GetComponent(typeof(ParticleSystemRenderer)) : null;
        if (m_System == null || renderer == null)
        {
            Console.WriteLine("ParticleCheck: no particle system");
            return;
        }
        m_System.Stop();
        m_System.Clear();
        m_System.simulationSpace = ParticleSystemSimulationSpace.World;
        renderer.renderMode = (ParticleSystemRenderMode)renderMode;
        // A stretched particle runs from its position back along its velocity, one size long: it
        // moves up slowly and starts half a size above the point, so its square covers the point.
        Vector3 lift = Vector3.zero;
        Vector3 velocity = Vector3.zero;
        if (renderer.renderMode == ParticleSystemRenderMode.Stretch)
        {
            renderer.lengthScale = 1.0f;
            renderer.velocityScale = 0.0f;
            lift = new Vector3(0, 0.5f, 0);
            velocity = new Vector3(0, 0.05f, 0);
        }
        else if (renderer.renderMode == ParticleSystemRenderMode.Mesh)
            renderer.mesh = MakeSquare();
        Color32[] colors = { new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255), new Color32(0, 0, 255, 255) };
        var particles = new ParticleSystem.Particle[3];
        for (int i = 0; i < 3; ++i)
        {
            particles[i].position = new Vector3(-1.5f + 1.5f * i, 1.5f, 5.0f) + lift;
            particles[i].velocity = velocity;
            particles[i].startSize = 1.0f;
            particles[i].startLifetime = 1000.0f;
            particles[i].lifetime = 1000.0f;
            particles[i].startColor = colors[i];
            particles[i].axisOfRotation = new Vector3(0, 0, 1);
        }
        m_System.SetParticles(particles, particles.Length);
        Console.WriteLine("ParticleCheck: set " + m_System.particleCount + " particles in mode " + (int)renderer.renderMode);
    }

    // A unit square facing the camera on both sides, for the mesh mode.
    static Mesh MakeSquare()
    {
        var mesh = new Mesh();
        mesh.vertices = new Vector3[] {
            new Vector3(-0.5f, -0.5f, 0), new Vector3(-0.5f, 0.5f, 0), new Vector3(0.5f, 0.5f, 0), new Vector3(0.5f, -0.5f, 0)
        };
        mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2 };
        mesh.RecalculateBounds();
        return mesh;
    }

    void Update()
    {
        if (m_System == null || ++m_Frames != 5)
            return;
        Console.WriteLine("ParticleCheck: showing " + m_System.particleCount + " particles");
    }
}
