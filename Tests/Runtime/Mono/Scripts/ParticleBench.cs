using System;
using VeltoEngine;

namespace BenchScripts
{
    // The particle array's benchmark loops, each run count times.
    public static class ParticleLoops
    {
        static ParticleSystem s_System;
        static ParticleSystem.Particle[] s_Particles;
        static ParticleSystem.Particle[] s_Copy;

        // Particles of the count that all live through the loops; true when the system holds them.
        public static bool Prepare(ParticleSystem system, int count)
        {
            s_System = system;
            s_Particles = new ParticleSystem.Particle[count];
            for (int i = 0; i < count; ++i)
            {
                s_Particles[i].position = new Vector3(i, 1, 2);
                s_Particles[i].startSize = 1.0f;
                s_Particles[i].startLifetime = 1000.0f;
                s_Particles[i].lifetime = 1000.0f;
            }
            s_Copy = new ParticleSystem.Particle[count];
            system.SetParticles(s_Particles, count);
            return system.particleCount == count;
        }

        // Writes the system's particles and reads them back.
        public static int SetAndGet(int count)
        {
            ParticleSystem system = s_System;
            ParticleSystem.Particle[] particles = s_Particles;
            int total = 0;
            for (int i = 0; i < count; ++i)
            {
                system.SetParticles(particles, particles.Length);
                total += system.GetParticles(particles);
            }
            return total;
        }

        // The same records copied in and out of a managed array: the floor of any set and get.
        public static int CopyInAndOut(int count)
        {
            ParticleSystem.Particle[] particles = s_Particles;
            ParticleSystem.Particle[] copy = s_Copy;
            int total = 0;
            for (int i = 0; i < count; ++i)
            {
                Array.Copy(particles, copy, particles.Length);
                Array.Copy(copy, particles, copy.Length);
                total += copy.Length;
            }
            return total;
        }
    }
}
