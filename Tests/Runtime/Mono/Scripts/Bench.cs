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

namespace BenchScripts
{
    // A million calls each: the transform's position read and written, an internal call that does
    // nothing (twice and once), an agent's speed read, the scripts' random value and the class
    // library's.
    public static class BindingLoops
    {
        public static float Position(Transform transform, int count)
        {
            float sum = 0;
            for (int i = 0; i < count; ++i)
            {
                Vector3 position = transform.position;
                sum += position.x;
                transform.position = position;
            }
            return sum;
        }
        public static void EmptyInternalCall(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                Debug.Break();
                Debug.Break();
            }
        }
        public static void EmptyInternalCallOnce(int count)
        {
            for (int i = 0; i < count; ++i)
                Debug.Break();
        }
        public static float AgentSpeed(NavMeshAgent agent, int count)
        {
            float sum = 0;
            for (int i = 0; i < count; ++i)
                sum += agent.speed;
            return sum;
        }
        public static float EngineRandom(int count)
        {
            float sum = 0;
            for (int i = 0; i < count; ++i)
                sum += Random.value;
            return sum;
        }
        public static double LibraryRandom(int count)
        {
            System.Random random = new System.Random(1);
            double sum = 0;
            for (int i = 0; i < count; ++i)
                sum += random.NextDouble();
            return sum;
        }
    }
}

namespace BenchScripts
{
    // An OnGUI of ten controls, as the GUI benchmark delivers events to twenty of them.
    public class GUIControls : MonoBehaviour
    {
        public int sum;
        // Public so that the plain layout below calls it as the GUI manager does, by itself.
        public void OnGUI()
        {
            for (int i = 0; i < 10; ++i)
                sum += GUIUtility.GetControlID(i, FocusType.Keyboard);
        }
    }

    // The automatic layout's work around one OnGUI that lays out no control itself, written plainly
    // beside the engine's: the layout kept by the behaviour's instance id, a new empty top-level
    // group made at the layout event (the kept one's cursor put back at any other event), OnGUI, and
    // at the layout event's end that group laid out on the screen. One call does all three, where
    // the engine calls its managed begin, OnGUI and end one by one.
    public static class PlainGUILayout
    {
        sealed class Group
        {
            public Rect rect;
            public int cursor;
        }

        sealed class Kept
        {
            public Group top = new Group();
        }

        static readonly System.Collections.Generic.Dictionary<int, Kept> s_Kept
            = new System.Collections.Generic.Dictionary<int, Kept>();

        public static void Run(GUIControls script, int instanceID, int layoutEvent, float width, float height)
        {
            Kept kept;
            if (!s_Kept.TryGetValue(instanceID, out kept))
            {
                kept = new Kept();
                s_Kept[instanceID] = kept;
            }
            if (layoutEvent != 0)
                kept.top = new Group();
            else
                kept.top.cursor = 0;
            script.OnGUI();
            if (layoutEvent != 0)
                kept.top.rect = new Rect(0, 0, width, height);
        }
    }
}

namespace BenchScripts
{
    // Two hundred buttons of their own labels in ten columns, all in one style, whose background
    // and font the GUI benchmark sets natively.
    public class GUIButtons : MonoBehaviour
    {
        public const int kCount = 200;
        public static GUIStyle s_Style = new GUIStyle();
        static string[] s_Labels = MakeLabels();
        public int clicks;

        static string[] MakeLabels()
        {
            string[] labels = new string[kCount];
            for (int i = 0; i < kCount; ++i)
                labels[i] = "Button " + i;
            return labels;
        }

        public static Rect Place(int i)
        {
            return new Rect(10 + (i % 10) * 64, 10 + (i / 10) * 24, 60, 22);
        }

        void OnGUI()
        {
            for (int i = 0; i < kCount; ++i)
                if (GUI.Button(Place(i), s_Labels[i], s_Style))
                    ++clicks;
        }
    }
}
