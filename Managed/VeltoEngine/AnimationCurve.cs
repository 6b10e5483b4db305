using System;

namespace VeltoEngine
{
    // One key of a float curve: the native key's four floats, in its order.
    public struct Keyframe
    {
        float m_Time;
        float m_Value;
        float m_InTangent;
        float m_OutTangent;

        public Keyframe(float time, float value) { m_Time = time; m_Value = value; m_InTangent = 0f; m_OutTangent = 0f; }
        public Keyframe(float time, float value, float inTangent, float outTangent)
        {
            m_Time = time; m_Value = value; m_InTangent = inTangent; m_OutTangent = outTangent;
        }
        public float time { get { return m_Time; } set { m_Time = value; } }
        public float value { get { return m_Value; } set { m_Value = value; } }
        public float inTangent { get { return m_InTangent; } set { m_InTangent = value; } }
        public float outTangent { get { return m_OutTangent; } set { m_OutTangent = value; } }
    }

    // A float curve; its first field owns the native curve, which the finalizer frees.
    public sealed partial class AnimationCurve
    {
        internal IntPtr m_Ptr;

        public AnimationCurve(params Keyframe[] keys) { Init(keys); }
        public AnimationCurve() { Init(null); }
        ~AnimationCurve() { Cleanup(); }

        public int AddKey(Keyframe key) { return INTERNAL_CALL_AddKey_Internal(ref key); }
        public int MoveKey(int index, Keyframe key) { return INTERNAL_CALL_MoveKey(index, ref key); }
        public Keyframe[] keys { get { return GetKeys(); } set { SetKeys(value); } }
        public Keyframe this[int index] { get { Keyframe key; INTERNAL_CALL_GetKey_Internal(index, out key); return key; } }

        // A straight line between two keys: each key's tangents are the line's slope.
        public static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0f;
            return new AnimationCurve(new Keyframe(timeStart, valueStart, 0f, slope), new Keyframe(timeEnd, valueEnd, slope, 0f));
        }
        // Flat at both keys, so the value eases out of the first and into the last.
        public static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            return new AnimationCurve(new Keyframe(timeStart, valueStart, 0f, 0f), new Keyframe(timeEnd, valueEnd, 0f, 0f));
        }
    }
}
