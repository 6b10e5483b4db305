using System;
using System.Collections;
using System.Reflection;
using VeltoEngine;

namespace TestScripts
{
    public enum Mood { Calm = 0, Angry = 1 }

    // Receivers of clip events: each method records what it was given.
    public class EventReceiver : MonoBehaviour
    {
        void NoArgument() { Recorder.Add("none"); }
        void WithFloat(float value) { Recorder.Add("float " + value); }
        void WithInt(int value) { Recorder.Add("int " + value); }
        void WithString(string value) { Recorder.Add("string " + value); }
        void WithEvent(AnimationEvent evt) { Recorder.Add("event " + evt.functionName + " " + evt.isFiredByLegacy); }
        void WithTransform(Transform value) { Recorder.Add("transform " + (value == null ? "null" : value.name)); }
        void WithMood(Mood value) { Recorder.Add("enum " + value); }
        void WithDouble(double value) { Recorder.Add("double"); }
        void WithTwo(int a, int b) { Recorder.Add("two"); }
        IEnumerator AsCoroutine() { Recorder.Add("coroutine begins"); yield return null; Recorder.Add("coroutine resumes"); }
    }

    // The legacy animation calls as scripts make them; an exception comes back as its message.
    public static class AnimationBindings
    {
        public static string PlayMissing(Animation animation)
        {
            return animation.Play("missing").ToString();
        }

        static string StateAt(Animation animation, int index)
        {
            MethodInfo method = typeof(Animation).GetMethod("GetStateAtIndex", BindingFlags.Instance | BindingFlags.NonPublic);
            try
            {
                AnimationState state = (AnimationState)method.Invoke(animation, new object[] { index });
                return state.name;
            }
            catch (TargetInvocationException e)
            {
                return e.InnerException.Message;
            }
        }

        public static string StatesOutOfBounds(Animation animation)
        {
            int count = 0;
            foreach (AnimationState state in animation)
                ++count;
            return StateAt(animation, -1) + "|" + StateAt(animation, 0) + "|" + StateAt(animation, count);
        }

        static AnimationState s_Queued;
        static AnimationState s_Second;

        public static string QueueBehindLoop(Animation animation)
        {
            animation.Play("loop");
            s_Queued = animation.PlayQueued("once");
            s_Second = animation.PlayQueued("once");
            return s_Queued.name + "|" + s_Queued.enabled + "|" + s_Second.enabled;
        }

        public static string QueuedStates()
        {
            string first, second;
            try { first = s_Queued.enabled.ToString(); }
            catch (NullReferenceException) { first = "gone"; }
            try { second = s_Second.enabled.ToString(); }
            catch (NullReferenceException) { second = "gone"; }
            return first + "|" + second;
        }

        public static string NullEventElement(AnimationClip clip)
        {
            AnimationEvent kept = new AnimationEvent();
            kept.time = 0.25f;
            kept.functionName = "Kept";
            clip.events = new AnimationEvent[] { kept };
            string message = "none";
            try { clip.events = new AnimationEvent[] { new AnimationEvent(), null }; }
            catch (NullReferenceException e) { message = e.Message; }
            AnimationEvent[] now = clip.events;
            return message + "|" + now.Length + "|" + now[0].functionName + "|" + now[0].time;
        }

        public static string CurveForScriptWithoutRuntimeScript(AnimationClip clip)
        {
            clip.SetCurve("", typeof(EventReceiver), "speed", new AnimationCurve());
            return "done";
        }

        static AnimationState s_Kept;

        // Samples the clip onto the game object at 2.25 s, then onto no game object.
        public static string SampleOntoAndOntoNull(AnimationClip clip, GameObject target)
        {
            clip.SampleAnimation(target, 2.25f);
            try
            {
                clip.SampleAnimation(null, 0.0f);
                return "no exception";
            }
            catch (NullReferenceException)
            {
                return "null raised";
            }
        }

        public static string KeepState(Animation animation)
        {
            s_Kept = animation["walk"];
            return s_Kept.name + "|" + s_Kept.length;
        }

        public static string UseKeptState()
        {
            try { return s_Kept.name; }
            catch (NullReferenceException) { return "NullReferenceException"; }
        }

        public static string StateValues(Animation animation)
        {
            AnimationState state = animation["walk"];
            state.normalizedTime = 0.5f;
            float time = state.time;
            state.layer = 3;
            animation.animateOnlyIfVisible = true;
            AnimationCullingType culling = animation.cullingType;
            animation.cullingType = AnimationCullingType.AlwaysAnimate;
            animation.localBounds = new Bounds();
            return time + "|" + state.layer + "|" + culling + "|" + animation.animateOnlyIfVisible;
        }
    }
}
