using System.Collections;
using VeltoEngine;

// Four systems of one rate started in the same frame: one left alone, one given a burst from code,
// one given a burst and cleared at once, and one stopped before its burst. Each is measured against
// the one left alone.
public class ParticleTwins : MonoBehaviour
{
    ParticleSystem MakeSystem(string name)
    {
        ParticleSystem system = new GameObject(name).AddComponent<ParticleSystem>();
        system.emissionRate = 10f;
        system.startLifetime = 100f;
        system.Play();
        return system;
    }

    IEnumerator Start()
    {
        ParticleSystem alone = MakeSystem("Alone");
        ParticleSystem burst = MakeSystem("Burst");
        ParticleSystem cleared = MakeSystem("Cleared");
        ParticleSystem stopped = MakeSystem("Stopped");
        burst.Emit(10);
        cleared.Emit(10);
        cleared.Clear();
        stopped.Stop();
        stopped.Clear();
        stopped.Emit(5);
        yield return new WaitForSeconds(1f);
        int count = alone.particleCount;
        Debug.Log("ParticleTwins: alone emitting " + (count >= 5) + ", burst " + (burst.particleCount - count)
                  + " ahead playing " + burst.isPlaying + ", cleared " + (cleared.particleCount - count)
                  + " ahead playing " + cleared.isPlaying + ", stopped holds " + stopped.particleCount);
    }
}
