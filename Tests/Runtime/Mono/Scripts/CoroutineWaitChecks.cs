using System.Collections;
using VeltoEngine;

namespace TestScripts
{
    // A yield instruction of a script's own: it keeps the coroutine waiting for a number of asks.
    public class AsksLeft : CustomYieldInstruction
    {
        int m_Left;
        public AsksLeft(int asks) { m_Left = asks; }
        public override bool keepWaiting { get { return m_Left-- > 0; } }
    }

    // Coroutines that wait in each of a script's ways; each records, as "what frame", the frame it
    // resumed in, counted by Update.
    public class Waiter : MonoBehaviour
    {
        int m_Frames;

        void Update() { m_Frames++; }
        void Resumed(string what) { Recorder.Add(what + " " + m_Frames); }

        public IEnumerator Until() { yield return new WaitUntil(() => m_Frames >= 3); Resumed("until"); }
        public IEnumerator While() { yield return new WaitWhile(() => m_Frames < 2); Resumed("while"); }
        public IEnumerator Custom() { yield return new AsksLeft(2); Resumed("custom"); }
        public IEnumerator Nested() { yield return Inner(); Resumed("outer"); }
        IEnumerator Inner()
        {
            Resumed("inner");
            yield return null;
            Resumed("inner");
            yield return new WaitUntil(() => m_Frames >= 4);
            Resumed("inner done");
        }
        public IEnumerator Realtime() { yield return new WaitForSecondsRealtime(0.5f); Resumed("realtime"); }
        public IEnumerator GameTime() { yield return new WaitForSeconds(0.5f); Resumed("game time"); }
    }
}
