using System;
using VeltoEngine;

namespace TestScripts
{
    // Calls of the particle system's script API as scripts make them; an exception comes back as
    // its type name.
    public static class ParticleSystemBindings
    {
        static string Try(Func<string> call)
        {
            try { return call(); }
            catch (Exception exception) { return exception.GetType().Name; }
        }

        // On a destroyed system: component calls raise, module getters read zero, setters do nothing,
        // the plane calls raise and the plane count needs no system.
        public static string Destroyed(ParticleSystem system)
        {
            var shape = system.shape;
            var collision = system.collision;
            shape.radius = 4.0f;
            var curve = system.emission.rate;
            return Try(() => { system.Play(); return "played"; }) + "," + Try(() => system.startSize.ToString()) + ","
                + shape.enabled + "," + shape.radius + "," + shape.box + "," + (shape.mesh == null) + ","
                + Try(() => (collision.GetPlane(0) == null).ToString()) + "," + collision.maxPlaneCount + ","
                + curve.mode;
        }

        // Three particles; the first lives on, the second is gone at once, the third is clamped.
        public static string SetAndGet(ParticleSystem system)
        {
            var particles = new ParticleSystem.Particle[3];
            for (int i = 0; i < 3; ++i)
            {
                particles[i].position = new Vector3(i, 0, 0);
                particles[i].startSize = 1.0f;
                particles[i].startLifetime = 5.0f;
                particles[i].lifetime = 4.0f;
                particles[i].startColor = new Color32(255, 0, 0, 255);
            }
            particles[1].lifetime = -1.0f;
            particles[2].lifetime = 9.0f;
            system.SetParticles(particles, -1);
            var read = new ParticleSystem.Particle[5];
            int count = system.GetParticles(read);
            string text = count + "," + system.particleCount;
            for (int i = 0; i < count; ++i)
                text += "," + read[i].position.x + ":" + read[i].lifetime;
            return text;
        }

        public static string SetParticlesOfSize(ParticleSystem system, int size)
        {
            system.SetParticles(size < 0 ? null : new ParticleSystem.Particle[] { MakeParticle(), MakeParticle() }, size);
            return system.particleCount.ToString();
        }

        static ParticleSystem.Particle MakeParticle()
        {
            var particle = new ParticleSystem.Particle();
            particle.startLifetime = 2.0f;
            particle.lifetime = 1.0f;
            particle.startSize = 1.0f;
            return particle;
        }

        // Emits 80 particles from a sphere of radius 2 on the system, raised to y = 10, in local
        // (space 0) or world space (1), with a count (way 0) or with parameters that give no position
        // (way 1), and tells how many start above the sphere's centre and how many outside it.
        public static string EmitOnASphere(ParticleSystem system, int space, int way)
        {
            system.transform.position = new Vector3(0, 10, 0);
            system.simulationSpace = (ParticleSystemSimulationSpace)space;
            var shape = system.shape;
            shape.enabled = true;
            shape.shapeType = ParticleSystemShapeType.Sphere;
            shape.radius = 2.0f;
            if (way == 0)
                system.Emit(80);
            else
            {
                var emitParams = new ParticleSystem.EmitParams();
                emitParams.startLifetime = 5.0f;
                system.Emit(emitParams, 80);
            }
            var read = new ParticleSystem.Particle[80];
            int count = system.GetParticles(read);
            // Local particles are placed from the emitter, world ones in the world.
            Vector3 centre = space == 0 ? Vector3.zero : system.transform.position;
            int above = 0, outside = 0;
            for (int i = 0; i < count; ++i)
            {
                Vector3 offset = read[i].position - centre;
                above += offset.y > 0.0f ? 1 : 0;
                outside += offset.magnitude > 2.002f ? 1 : 0;
            }
            return count + "," + above + "," + outside;
        }

        // Given values come from the template, the rest from the system's own start values.
        public static string EmitWithParams(ParticleSystem system)
        {
            var emitParams = new ParticleSystem.EmitParams();
            emitParams.position = new Vector3(1, 2, 3);
            emitParams.startColor = new Color32(0, 0, 255, 255);
            emitParams.startLifetime = 7.0f;
            system.Emit(emitParams, 3);
            var dead = new ParticleSystem.Particle();
            dead.startLifetime = 1.0f;
            system.Emit(dead);
            var read = new ParticleSystem.Particle[4];
            int count = system.GetParticles(read);
            return count + "," + read[2].position + "," + read[2].startColor.b + "," + read[2].startLifetime + ","
                + read[2].lifetime + "," + read[2].startSize + "," + read[2].GetCurrentSize(system);
        }

        public static string SimulationSpaces(ParticleSystem system)
        {
            string text = "";
            foreach (int space in new[] { 0, 1, 5 })
            {
                system.simulationSpace = (ParticleSystemSimulationSpace)space;
                text += (text.Length == 0 ? "" : ",") + (int)system.simulationSpace;
            }
            return text;
        }

        public static string CycleCount(ParticleSystem system, int cycles)
        {
            var sheet = system.textureSheetAnimation;
            if (cycles > 0)
                sheet.cycleCount = cycles;
            return sheet.cycleCount.ToString();
        }

        public static string SetRadius(ParticleSystem system, float radius)
        {
            var shape = system.shape;
            shape.radius = radius;
            return shape.radius.ToString();
        }

        public static string StartColor(ParticleSystem system)
        {
            system.startColor = new Color(0.5f, 1.5f, 0.0f, 1.0f);
            Color color = system.startColor;
            return (color.r == 128.0f / 255.0f) + "," + color.g + "," + color.b;
        }

        public static string Bursts(ParticleSystem system)
        {
            var emission = system.emission;
            var six = new ParticleSystem.Burst[6];
            for (int i = 0; i < 6; ++i)
                six[i] = new ParticleSystem.Burst(i, (ushort)(10 + i), (ushort)(20 + i));
            emission.SetBursts(six);
            var two = new ParticleSystem.Burst[2];
            int read = emission.GetBursts(two);
            string text = emission.burstCount + "," + read + "," + two[1].time + "," + two[1].minCount + "," + two[1].maxCount;
            emission.SetBursts(six, 0);
            return text + "," + emission.burstCount + "," + emission.GetBursts(two);
        }

        public static string Planes(ParticleSystem system, VeltoEngine.Transform first, VeltoEngine.Transform second)
        {
            var collision = system.collision;
            collision.SetPlane(9, first);
            collision.SetPlane(-3, second);
            return (collision.GetPlane(5) == first) + "," + (collision.GetPlane(0) == second) + ","
                + (collision.GetPlane(2) == null);
        }

        public static string SubEmitters(ParticleSystem system, ParticleSystem sub)
        {
            var subEmitters = system.subEmitters;
            subEmitters.birth1 = sub;
            var third = (ParticleSystem)typeof(ParticleSystem.SubEmittersModule)
                .GetMethod("GetBirth", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static)
                .Invoke(null, new object[] { system, 2 });
            return (subEmitters.birth1 == sub) + "," + (subEmitters.birth0 == null) + "," + (third == null);
        }

        public static string TwoConstants(ParticleSystem system, float min, float max)
        {
            var size = system.sizeOverLifetime;
            size.size = new ParticleSystem.MinMaxCurve(min, max);
            var read = size.size;
            return read.mode + "," + read.constantMin + "," + read.constantMax;
        }

        public static string ReadCurveMode(ParticleSystem system)
        {
            var size = system.sizeOverLifetime;
            size.size = new ParticleSystem.MinMaxCurve(3.0f, AnimationCurve.Linear(0, 0, 1, 1));
            var read = size.size;
            return read.mode + "," + read.curveScalar + "," + (read.curveMax == null) + "," + read.constantMax;
        }

        public static string NullCurve(ParticleSystem system)
        {
            var size = system.sizeOverLifetime;
            return Try(() => { size.size = new ParticleSystem.MinMaxCurve(2.0f, null); return "set"; });
        }

        public static string ColorModeWrite(ParticleSystem system)
        {
            var color = system.colorOverLifetime;
            color.color = new ParticleSystem.MinMaxGradient(new Color(0, 1, 0, 1));
            var read = color.color;
            return read.mode + "," + read.color.g;
        }

        public static string GradientMode(ParticleSystem system)
        {
            var color = system.colorOverLifetime;
            color.color = new ParticleSystem.MinMaxGradient(new Gradient());
            return color.color.mode.ToString();
        }

        public static string CollisionEvents(ParticleSystem system, GameObject gameObject)
        {
            return system.GetCollisionEvents(gameObject, null) + "," + system.GetSafeCollisionEventSize() + ","
                + Try(() => system.GetCollisionEvents(null, new ParticleCollisionEvent[1]).ToString());
        }

        public static string ReadEvents(ParticleSystem system, GameObject gameObject)
        {
            var events = new ParticleCollisionEvent[3];
            int count = system.GetCollisionEvents(gameObject, events);
            string text = count + "," + system.GetSafeCollisionEventSize();
            for (int i = 0; i < count; ++i)
                text += "," + events[i].intersection.x + ":" + events[i].normal.y + ":" + events[i].velocity.z + ":"
                    + events[i].colliderInstanceID;
            return text;
        }

        // Colour over lifetime scales the start colour; size over lifetime the start size.
        public static string CurrentValues(ParticleSystem system)
        {
            var color = system.colorOverLifetime;
            color.enabled = true;
            color.color = new Color(0.5f, 1, 1, 1);
            var size = system.sizeOverLifetime;
            size.enabled = true;
            size.size = 3.0f;
            var particle = new ParticleSystem.Particle();
            particle.startColor = new Color32(255, 255, 0, 255);
            particle.startSize = 2.0f;
            particle.startLifetime = 1.0f;
            particle.lifetime = 1.0f;
            Color32 current = particle.GetCurrentColor(system);
            return current.r + "," + current.g + "," + current.b + "," + particle.GetCurrentSize(system);
        }

        public static string IdsToColliders(int componentID, int meshID)
        {
            var component = ParticleCollisionEventCalls.ToCollider(componentID);
            return (component == null) + "," + ParticleCollisionEventCalls.ToComponentName(componentID) + ","
                + (ParticleCollisionEventCalls.ToCollider(meshID) == null) + ","
                + (ParticleCollisionEventCalls.ToComponentName(meshID) == "null");
        }

        public static string Renderer(ParticleSystemRenderer renderer)
        {
            renderer.renderMode = (ParticleSystemRenderMode)0x10004;
            renderer.sortMode = ParticleSystemSortMode.OldestInFront;
            renderer.alignment = ParticleSystemRenderSpace.Local;
            renderer.pivot = new Vector3(1, 2, 3);
            renderer.mesh = null;
            string text = (int)renderer.renderMode + "," + renderer.sortMode + "," + renderer.alignment + ","
                + renderer.pivot.y + "," + (renderer.mesh == null);
            // Modes past the last act as the first.
            renderer.renderMode = (ParticleSystemRenderMode)5;
            renderer.sortMode = (ParticleSystemSortMode)4;
            renderer.alignment = (ParticleSystemRenderSpace)3;
            return text + "," + (int)renderer.renderMode + "," + (int)renderer.sortMode + "," + (int)renderer.alignment;
        }
    }

    // The id conversions of a collision event, reached through an event holding the id.
    static class ParticleCollisionEventCalls
    {
        static ParticleCollisionEvent WithID(int id)
        {
            object boxed = new ParticleCollisionEvent();
            typeof(ParticleCollisionEvent).GetField("m_ColliderInstanceID",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).SetValue(boxed, id);
            return (ParticleCollisionEvent)boxed;
        }
        public static Collider ToCollider(int id) { return WithID(id).collider; }
        public static string ToComponentName(int id)
        {
            Component component = WithID(id).colliderComponent;
            return component == null ? "null" : component.GetType().Name;
        }
    }
}
