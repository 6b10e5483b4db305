using System.Collections;
using VeltoEngine;

// Scripts of the bridge's benchmark: each frame's call does a little work of its own, so the
// engine's pass and the raw calls beside it run the same body.
namespace BenchScripts
{
    public class Counter : MonoBehaviour
    {
        public int count;
        void Update() { count++; }
    }

    public class Resumer : MonoBehaviour
    {
        public int count;
        public IEnumerator Loop() { while (true) { count++; yield return null; } }
    }
}
