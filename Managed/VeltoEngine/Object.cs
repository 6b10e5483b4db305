using System;
using System.Collections;

namespace VeltoEngine
{
    // Every wrapper of an engine object: the instance id first, the native object's address second.
    public partial class Object
    {
        internal int m_InstanceID;
        internal IntPtr m_CachedPtr;

        public int GetInstanceID() { return m_InstanceID; }
    }

    public partial class Component : Object { }
    public class Behaviour : Component { }
    public class Transform : Component, IEnumerable
    {
        // Walking the children comes with the transform bindings.
        public IEnumerator GetEnumerator() { return new object[0].GetEnumerator(); }
    }
    public class Collider : Component { }
    public sealed class BoxCollider : Collider { }
    public sealed class SphereCollider : Collider { }
    public sealed class CapsuleCollider : Collider { }
    public class Rigidbody : Component { }

    // One point of a contact: the receiver's collider id first.
    public struct ContactPoint
    {
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal int m_ThisColliderInstanceID;
        internal int m_OtherColliderInstanceID;

        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Collider thisCollider { get { return ColliderFromInstanceId(m_ThisColliderInstanceID); } }
        public Collider otherCollider { get { return ColliderFromInstanceId(m_OtherColliderInstanceID); } }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Collider ColliderFromInstanceId(int instanceID);
    }

    // A contact as the receiving party sees it: the other party's body and collider, its velocity
    // relative to the receiver, and the contact points.
    public class Collision
    {
        internal Vector3 m_Impulse;
        internal Vector3 m_RelativeVelocity;
        internal Rigidbody m_Rigidbody;
        internal Collider m_Collider;
        internal ContactPoint[] m_Contacts;

        public Vector3 impulse { get { return m_Impulse; } }
        public Vector3 relativeVelocity { get { return m_RelativeVelocity; } }
        public Rigidbody rigidbody { get { return m_Rigidbody; } }
        public Collider collider { get { return m_Collider; } }
        public ContactPoint[] contacts { get { return m_Contacts; } }
    }

    public enum SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 }

    public partial class GameObject : Object { }

    public partial class MonoBehaviour : Behaviour
    {
        public void CancelInvoke() { Internal_CancelInvokeAll(); }
        public bool IsInvoking() { return Internal_IsInvokingAll(); }
        public Coroutine StartCoroutine(IEnumerator routine) { return StartCoroutine_Auto(routine); }
        public Coroutine StartCoroutine(string methodName) { return StartCoroutine(methodName, null); }
        public void StopCoroutine(IEnumerator routine) { StopCoroutineViaEnumerator_Auto(routine); }
        public void StopCoroutine(Coroutine routine) { StopCoroutine_Auto(routine); }
    }
    public class ScriptableObject : Object { }
    public class StateMachineBehaviour : ScriptableObject { }
    public class Camera : Behaviour
    {
        static void FireOnPreCull(Camera camera) { }
        static void FireOnPreRender(Camera camera) { }
        static void FireOnPostRender(Camera camera) { }
    }
    public class RenderTexture : Object { }
    public class Animator : Behaviour { }
    // Shells around a native value: the first field holds its address, the constructor makes it.
    public sealed partial class AnimationCurve
    {
        internal IntPtr m_Ptr;
        public AnimationCurve() { Init(); }
        ~AnimationCurve() { Cleanup(); }
    }
    public sealed partial class Gradient
    {
        internal IntPtr m_Ptr;
        public Gradient() { Init(); }
        ~Gradient() { Cleanup(); }
    }
    public sealed partial class RectOffset
    {
        internal IntPtr m_Ptr;
        public RectOffset() { Init(); }
        ~RectOffset() { Cleanup(); }
    }
    public struct Keyframe { public float time; public float value; }

    public class VeltoException : Exception
    {
        public VeltoException() { }
        public VeltoException(string message) : base(message) { }
    }
}
