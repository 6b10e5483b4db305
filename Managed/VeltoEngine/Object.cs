using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VeltoEngine
{
    // Every wrapper of an engine object: the instance id first, the native object's address second.
    public class Object
    {
        internal int m_InstanceID;
        internal IntPtr m_CachedPtr;

        public int GetInstanceID() { return m_InstanceID; }
    }

    public class Component : Object
    {
        public GameObject gameObject { get { return Internal_GetGameObject(); } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern GameObject Internal_GetGameObject();
    }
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

    public class GameObject : Object
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Component GetComponent(Type type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern object GetComponentsInternal(Type type, bool useSearchTypeAsArrayReturnType, bool recursive,
            bool includeInactive, bool reverse, object resultList);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SendMessage(string methodName, object value);
    }

    public class MonoBehaviour : Behaviour
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Invoke(string methodName, float time);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InvokeRepeating(string methodName, float time, float repeatRate);
        public void CancelInvoke() { Internal_CancelInvokeAll(); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void CancelInvoke(string methodName);
        public bool IsInvoking() { return Internal_IsInvokingAll(); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsInvoking(string methodName);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_CancelInvokeAll();
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool Internal_IsInvokingAll();

        public Coroutine StartCoroutine(IEnumerator routine) { return StartCoroutine_Auto(routine); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Coroutine StartCoroutine_Auto(IEnumerator routine);
        public Coroutine StartCoroutine(string methodName) { return StartCoroutine(methodName, null); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Coroutine StartCoroutine(string methodName, object value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void StopCoroutine(string methodName);
        public void StopCoroutine(IEnumerator routine) { StopCoroutineViaEnumerator_Auto(routine); }
        public void StopCoroutine(Coroutine routine) { StopCoroutine_Auto(routine); }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void StopCoroutineViaEnumerator_Auto(IEnumerator routine);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void StopCoroutine_Auto(Coroutine routine);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void StopAllCoroutines();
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
    public sealed class AnimationCurve
    {
        internal IntPtr m_Ptr;
        public AnimationCurve() { Init(); }
        ~AnimationCurve() { Cleanup(); }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
    }
    public sealed class Gradient
    {
        internal IntPtr m_Ptr;
        public Gradient() { Init(); }
        ~Gradient() { Cleanup(); }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
    }
    public sealed class RectOffset
    {
        internal IntPtr m_Ptr;
        public RectOffset() { Init(); }
        ~RectOffset() { Cleanup(); }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
    }
    public struct Keyframe { public float time; public float value; }

    public class VeltoException : Exception
    {
        public VeltoException() { }
        public VeltoException(string message) : base(message) { }
    }
}
