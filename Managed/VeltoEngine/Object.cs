using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VeltoEngine
{
    // Every wrapper of an engine object: the instance id first, the native object's address second.
    public partial class Object
    {
        internal int m_InstanceID;
        internal IntPtr m_CachedPtr;

        public int GetInstanceID() { return m_InstanceID; }

        // A wrapper whose native object is gone counts as null: destroyed, or never made.
        static bool IsNativeObjectAlive(Object o)
        {
            if (o.m_CachedPtr != IntPtr.Zero)
                return true;
            // An object of a file that is not loaded yet has no address but can still be loaded.
            return o.m_InstanceID != 0 && DoesObjectWithInstanceIDExist(o.m_InstanceID);
        }
        static bool CompareBaseObjects(Object lhs, Object rhs)
        {
            bool lhsNull = (object)lhs == null;
            bool rhsNull = (object)rhs == null;
            if (lhsNull && rhsNull)
                return true;
            if (rhsNull)
                return !IsNativeObjectAlive(lhs);
            if (lhsNull)
                return !IsNativeObjectAlive(rhs);
            return ReferenceEquals(lhs, rhs) || lhs.m_InstanceID == rhs.m_InstanceID;
        }
        public static bool operator ==(Object x, Object y) { return CompareBaseObjects(x, y); }
        public static bool operator !=(Object x, Object y) { return !CompareBaseObjects(x, y); }
        public static implicit operator bool(Object exists) { return !CompareBaseObjects(exists, null); }
        public override bool Equals(object other)
        {
            Object otherObject = other as Object;
            if ((object)otherObject == null && other != null)
                return false;
            return CompareBaseObjects(this, otherObject);
        }
        public override int GetHashCode() { return m_InstanceID; }
    }

    public enum HideFlags
    {
        None = 0, HideInHierarchy = 1, HideInInspector = 2, DontSaveInEditor = 4, NotEditable = 8,
        DontSaveInBuild = 16, DontUnloadUnusedAsset = 32, DontSave = 52, HideAndDontSave = 61
    }
    public enum PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 }


    public partial class Component : Object { }
    public partial class Behaviour : Component { }
    public partial class Collider : Component { }
    public sealed partial class BoxCollider : Collider { }
    public sealed partial class SphereCollider : Collider { }
    public sealed partial class CapsuleCollider : Collider { }
    public partial class Rigidbody : Component { }
    public sealed partial class Mesh : Object { }

    // One point of a contact: the receiver's collider id first.
    public partial struct ContactPoint
    {
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal int m_ThisColliderInstanceID;
        internal int m_OtherColliderInstanceID;

        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Collider thisCollider { get { return ColliderFromInstanceId(m_ThisColliderInstanceID); } }
        public Collider otherCollider { get { return ColliderFromInstanceId(m_OtherColliderInstanceID); } }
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
        // The other party's game object: its body's when it has one, else its collider's.
        public GameObject gameObject
        {
            get { return m_Rigidbody != null ? m_Rigidbody.gameObject : m_Collider != null ? m_Collider.gameObject : null; }
        }
        public Transform transform
        {
            get { return m_Rigidbody != null ? m_Rigidbody.transform : m_Collider != null ? m_Collider.transform : null; }
        }
    }

    public enum SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 }

    public partial class GameObject : Object
    {
        public GameObject() { Internal_CreateGameObject(this, null); }
        public GameObject(string name) { Internal_CreateGameObject(this, name); }
        // A game object with a component of each type given, added in that order.
        public GameObject(string name, params Type[] components)
        {
            Internal_CreateGameObject(this, name);
            foreach (Type component in components)
                AddComponent(component);
        }
        public static GameObject FindWithTag(string tag) { return FindGameObjectWithTag(tag); }
        public VeltoEngine.SceneManagement.Scene scene
        {
            get { VeltoEngine.SceneManagement.Scene value; INTERNAL_get_scene(out value); return value; }
        }
    }

    public partial class MonoBehaviour : Behaviour
    {
        public static void print(object message) { Debug.Log(message); }
        public void CancelInvoke() { Internal_CancelInvokeAll(); }
        public bool IsInvoking() { return Internal_IsInvokingAll(); }
        public Coroutine StartCoroutine(IEnumerator routine) { return StartCoroutine_Auto(routine); }
        public Coroutine StartCoroutine(string methodName) { return StartCoroutine(methodName, null); }
        public void StopCoroutine(IEnumerator routine) { StopCoroutineViaEnumerator_Auto(routine); }
        public void StopCoroutine(Coroutine routine) { StopCoroutine_Auto(routine); }
    }
    public partial class ScriptableObject : Object { }
    public class StateMachineBehaviour : ScriptableObject { }
    public partial class Camera : Behaviour
    {
        static void FireOnPreCull(Camera camera) { }
        static void FireOnPreRender(Camera camera) { }
        static void FireOnPostRender(Camera camera) { }
    }
    public partial class RenderTexture : Texture { }
    // Shells around a native value: the first field holds its address, the constructor makes it.
    public sealed partial class Gradient
    {
        internal IntPtr m_Ptr;
        public Gradient() { Init(); }
        ~Gradient() { Cleanup(); }
    }
    // Sequential: the native pointer must stay the first field beside the reference.
    [System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Sequential)]
    public sealed partial class RectOffset
    {
        internal IntPtr m_Ptr;
        // The style whose offset this is; null when the offset owns its native value.
        readonly object m_SourceStyle;
        public RectOffset() { Init(); }
        internal RectOffset(object sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
        }
        ~RectOffset()
        {
            if (m_SourceStyle == null)
                Cleanup();
        }
    }

    public class VeltoException : Exception
    {
        public VeltoException() { }
        public VeltoException(string message) : base(message) { }
    }
}
