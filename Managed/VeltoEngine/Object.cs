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
    public class Collision { }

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
