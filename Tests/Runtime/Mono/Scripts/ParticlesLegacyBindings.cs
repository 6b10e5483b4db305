using System;
using VeltoEngine;

namespace TestScripts
{
    // Calls of the legacy particle components as scripts make them; an exception comes back as
    // "TypeName: message".
    public static class ParticlesLegacyBindings
    {
        static string Caught(Exception exception) { return exception.GetType().Name + ": " + exception.Message; }

        public static string SetColorAnimation(ParticleAnimator animator, int count)
        {
            try
            {
                Color[] colors = count < 0 ? null : new Color[count];
                for (int i = 0; i < count; ++i)
                    colors[i] = new Color(1, 0, 0, 1);
                animator.colorAnimation = colors;
                return "set " + animator.colorAnimation[4].r;
            }
            catch (Exception exception) { return Caught(exception); }
        }

        public static string ClampedSetters(ParticleEmitter emitter, ParticleAnimator animator)
        {
            emitter.minEnergy = -1.0f;
            emitter.rndAngularVelocity = -3.0f;
            emitter.emitterVelocityScale = -2.0f;
            animator.damping = 2.0f;
            return emitter.minEnergy + "," + emitter.rndAngularVelocity + "," + emitter.emitterVelocityScale + ","
                + animator.damping;
        }

        // Assigns red, green and blue particles at three points and reads them back.
        public static string AssignAndRead(ParticleEmitter emitter)
        {
            Particle[] particles = new Particle[3];
            Color[] colors = { Color.red, Color.green, Color.blue };
            for (int i = 0; i < 3; ++i)
            {
                particles[i].position = new Vector3(i, 0, 0);
                particles[i].size = 1.0f;
                particles[i].energy = 10.0f;
                particles[i].startEnergy = 10.0f;
                particles[i].color = colors[i];
                particles[i].rotation = 90.0f;
            }
            emitter.particles = particles;
            Particle[] read = emitter.particles;
            return emitter.particleCount + "," + read.Length + "," + read[1].color.g + "," + read[2].position.x + ","
                + Mathf.Round(read[0].rotation);
        }

        public static string Empty(ParticleEmitter emitter) { return emitter.particles.Length.ToString(); }

        public static string EmitWithoutSmear(ParticleEmitter emitter)
        {
            emitter.Emit(5);
            emitter.Emit(new Vector3(1, 2, 3), Vector3.zero, 1.0f, 2.0f, Color.white, 180.0f, 0.0f);
            return emitter.particleCount.ToString();
        }

        public static string NullEmitter(ParticleEmitter emitter)
        {
            try { return emitter.maxSize.ToString(); }
            catch (Exception exception) { return Caught(exception); }
        }

        public static string Tiles(ParticleRenderer renderer)
        {
            renderer.uvAnimationXTile = 0;
            renderer.uvAnimationCycles = -1.0f;
            renderer.particleRenderMode = (ParticleRenderMode)9;
            string before = renderer.uvTiles.Length + "," + renderer.uvAnimationXTile + "," + renderer.uvAnimationCycles;
            renderer.uvAnimationXTile = 2;
            Rect[] tiles = renderer.uvTiles;
            return before + "," + tiles.Length + "," + tiles[1].x + "," + (int)renderer.particleRenderMode;
        }
    }
}
