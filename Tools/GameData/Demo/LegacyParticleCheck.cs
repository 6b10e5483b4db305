using System;
using VeltoEngine;

// The legacy particle components as a game drives them (the builder's --legacy-particles scene,
// whose camera sits at the origin looking along +z): three particles assigned by script, red,
// green and blue, a metre wide, at (-1.5, 1.5, 5), (0, 1.5, 5) and (1.5, 1.5, 5). Once they have
// been drawn for a few frames it says so.
public class LegacyParticleCheck : MonoBehaviour
{
    ParticleEmitter m_Emitter;
    int m_Frames;

    void Start()
    {
        GameObject holder = GameObject.Find("LegacyParticles");
        m_Emitter = holder != null ? (ParticleEmitter)holder.GetComponent(typeof(ParticleEmitter)) : null;
        if (m_Emitter == null)
        {
            Console.WriteLine("LegacyParticleCheck: no emitter");
            return;
        }
        Color[] colors = { new Color(1, 0, 0, 1), new Color(0, 1, 0, 1), new Color(0, 0, 1, 1) };
        Particle[] particles = new Particle[3];
        for (int i = 0; i < 3; ++i)
        {
            particles[i].position = new Vector3(-1.5f + 1.5f * i, 1.5f, 5.0f);
            particles[i].size = 1.0f;
            particles[i].energy = 1000.0f;
            particles[i].startEnergy = 1000.0f;
            particles[i].color = colors[i];
        }
        m_Emitter.particles = particles;
        Console.WriteLine("LegacyParticleCheck: assigned " + m_Emitter.particleCount + " particles");
    }

    void Update()
    {
        if (m_Emitter == null || ++m_Frames != 5)
            return;
        Console.WriteLine("LegacyParticleCheck: showing " + m_Emitter.particleCount + " particles");
    }
}
