using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Text;
using VeltoEngine;

// A script of the global namespace.
public class Player : MonoBehaviour { }

namespace Game
{
    public class Outer
    {
        public class Inner : MonoBehaviour { }
    }
}

namespace TestScripts.Coroutines
{
    public class Foo : MonoBehaviour { IEnumerator Update() { yield return null; } }
}

namespace TestScripts.Parameters
{
    public class Foo : MonoBehaviour { void Update(int frame) { } }
}

namespace TestScripts
{
    // What the test scripts did, as "a,b,c".
    public static class Recorder
    {
        static StringBuilder s_Log = new StringBuilder();
        public static void Add(string entry)
        {
            if (s_Log.Length > 0)
                s_Log.Append(',');
            s_Log.Append(entry);
        }
        public static string Take()
        {
            string text = s_Log.ToString();
            s_Log.Length = 0;
            return text;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyAgain(MonoBehaviour behaviour);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyGameObject(MonoBehaviour behaviour);
    }

    public class LifeCycle : MonoBehaviour
    {
        void Awake() { Recorder.Add("Awake"); }
        void OnEnable() { Recorder.Add("OnEnable"); }
        void Main() { Recorder.Add("Main"); }
        void Start() { Recorder.Add("Start"); }
        void FixedUpdate() { Recorder.Add("FixedUpdate"); }
        void Update() { Recorder.Add("Update"); }
        void LateUpdate() { Recorder.Add("LateUpdate"); }
        void OnDisable() { Recorder.Add("OnDisable"); }
        void OnDestroy() { Recorder.Add("OnDestroy"); }
    }

    public class ThrowingAwake : MonoBehaviour
    {
        void Awake() { Recorder.Add("Awake"); throw new InvalidOperationException("awake failed"); }
        void OnEnable() { Recorder.Add("OnEnable"); }
        void Start() { Recorder.Add("Start"); }
        void OnDisable() { Recorder.Add("OnDisable"); }
    }

    public class DestroysAgain : MonoBehaviour
    {
        void OnDestroy() { Recorder.Add("OnDestroy"); Recorder.DestroyAgain(this); }
    }

    public class CoroutineStart : MonoBehaviour { IEnumerator Start() { yield return null; } }
    public class AudioFilterOneParameter : MonoBehaviour { void OnAudioFilterRead(float[] data) { } }
    public class CollisionTaker : MonoBehaviour { void OnCollisionEnter(Collision collision) { } }
    public class CollisionObjectTaker : MonoBehaviour { void OnCollisionEnter(object collision) { } }
    public class CollisionIntTaker : MonoBehaviour { void OnCollisionEnter(int collision) { } }
    public class CollisionStay2DOnly : MonoBehaviour { void OnCollisionStay2D() { } }
    public abstract class AbstractScript : MonoBehaviour { }
    public class GenericScript<T> : MonoBehaviour { }
    public class NotAScript { }
    public class DerivedUpdate : LifeCycleBase { protected override void Update() { Recorder.Add("Derived"); } }
    public class LifeCycleBase : MonoBehaviour { protected virtual void Update() { Recorder.Add("Base"); } }

    public class Receiver : MonoBehaviour
    {
        public void Take(int value) { Recorder.Add("Take:" + value); }
        public void TakeTwo(int a, int b) { Recorder.Add("TakeTwo"); }
        public void Hello() { Recorder.Add("Hello:" + ClassName()); }
        public void DestroyMine() { Recorder.Add("DestroyMine"); Recorder.DestroyGameObject(this); }
        public void Hear(string text) { Recorder.Add("Hear:" + text); }
        public void Tick() { Recorder.Add("Tick"); }
        public void Tock() { Recorder.Add("Tock"); }
        string ClassName() { return GetType().Name; }

        public IEnumerator EndsAtOnce() { Recorder.Add("EndsAtOnce"); yield break; }
        public IEnumerator Forever() { while (true) { Recorder.Add("Forever"); yield return null; } }
        public IEnumerator Waits() { while (true) yield return null; }
        public IEnumerator YieldOperation(AsyncOperation operation)
        {
            Recorder.Add("Before");
            yield return operation;
            Recorder.Add("After");
        }

        public static string Repeat(MonoBehaviour behaviour, string method, float rate)
        {
            try { behaviour.InvokeRepeating(method, 1.0f, rate); return "scheduled"; }
            catch (Exception e) { return e.GetType().Name + "|" + e.Message; }
        }

        public static string NullType(GameObject gameObject)
        {
            try { gameObject.GetComponent((Type)null); return "none"; }
            catch (Exception e) { return e.GetType().Name + "|" + e.Message; }
        }

        public static object NewComponentList(int capacity) { return new List<Component>(capacity); }
        public static int ListCount(object list) { return ((List<Component>)list).Count; }
    }

    public class YieldsFromUpdate : MonoBehaviour
    {
        bool m_Started;
        void Update()
        {
            Recorder.Add("Update");
            if (!m_Started)
            {
                m_Started = true;
                StartCoroutine(Routine());
            }
        }
        IEnumerator Routine()
        {
            Recorder.Add("Step1");
            yield return null;
            Recorder.Add("Step2");
        }
    }

    public class Enumerable : MonoBehaviour, IEnumerable
    {
        public IEnumerator GetEnumerator() { return new object[0].GetEnumerator(); }
    }
}
