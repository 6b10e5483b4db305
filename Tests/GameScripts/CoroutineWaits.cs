using System.Collections;
using VeltoEngine;

// Waits in each of the ways a coroutine can, and says so after the last.
public class CoroutineWaits : MonoBehaviour
{
    class WaitFrames : CustomYieldInstruction
    {
        int m_Left;
        public WaitFrames(int frames) { m_Left = frames; }
        public override bool keepWaiting { get { return m_Left-- > 0; } }
    }

    int frames;

    void Update() { frames++; }

    IEnumerator Start()
    {
        yield return new WaitForSeconds(0.1f);
        yield return new WaitUntil(() => frames >= 3);
        int reached = frames;
        yield return new WaitWhile(() => frames < reached + 2);
        yield return new WaitFrames(2);
        yield return new WaitForSecondsRealtime(0.05f);
        Debug.Log("CoroutineWaits: done after " + (frames >= reached + 4 ? "every wait" : "too few frames"));
    }
}
