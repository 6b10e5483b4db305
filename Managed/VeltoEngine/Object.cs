using System;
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

    public class Component : Object { }
    public class Behaviour : Component { }
    public class Transform : Component { }
    public class GameObject : Object { }
    public class MonoBehaviour : Behaviour { }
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
    public sealed class AnimationCurve { }
    public sealed class Gradient { }
    public struct Keyframe { public float time; public float value; }

    public class VeltoException : Exception
    {
        public VeltoException() { }
        public VeltoException(string message) : base(message) { }
    }
}
