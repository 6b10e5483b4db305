using System;
using System.Collections;
using System.Reflection;

namespace VeltoEngine
{
    public class YieldInstruction { }

    // The first field of each of these holds the address of its native object.
    public sealed partial class Coroutine : YieldInstruction
    {
        internal IntPtr m_Ptr;
        Coroutine() { }
        ~Coroutine() { ReleaseCoroutine(); }
    }
    // The finalizer drops the reference the object was made with.
    public partial class AsyncOperation : YieldInstruction
    {
        internal IntPtr m_Ptr;
        ~AsyncOperation() { InternalDestroy(); }
    }
    public sealed partial class AssetBundleCreateRequest : AsyncOperation { }
    public sealed partial class AssetBundleRequest : AsyncOperation { }
    // Filled by Resources.LoadAsync after the pointer: the path as the script gave it and the type.
    public sealed class ResourceRequest : AsyncOperation
    {
        internal string m_Path;
        internal Type m_Type;
        public Object asset { get { return Resources.Load(m_Path, m_Type); } }
    }

    // The first field is the number of seconds.
    public sealed class WaitForSeconds : YieldInstruction
    {
        internal float m_Seconds;
        public WaitForSeconds(float seconds) { m_Seconds = seconds; }
    }
    public sealed class WaitForFixedUpdate : YieldInstruction { }
    public sealed class WaitForEndOfFrame : YieldInstruction { }

    // A yield instruction of the script's own: the coroutine waits while keepWaiting is true,
    // asked once a frame (the coroutine runs it as a nested enumerator).
    public abstract class CustomYieldInstruction : IEnumerator
    {
        public abstract bool keepWaiting { get; }
        public object Current { get { return null; } }
        public bool MoveNext() { return keepWaiting; }
        public void Reset() { }
    }
    public sealed class WaitUntil : CustomYieldInstruction
    {
        readonly Func<bool> m_Predicate;
        public WaitUntil(Func<bool> predicate) { m_Predicate = predicate; }
        public override bool keepWaiting { get { return !m_Predicate(); } }
    }
    public sealed class WaitWhile : CustomYieldInstruction
    {
        readonly Func<bool> m_Predicate;
        public WaitWhile(Func<bool> predicate) { m_Predicate = predicate; }
        public override bool keepWaiting { get { return m_Predicate(); } }
    }
    // Waits in real time, whatever the time scale.
    public class WaitForSecondsRealtime : CustomYieldInstruction
    {
        readonly float m_WaitUntilTime;
        public WaitForSecondsRealtime(float time) { m_WaitUntilTime = Time.realtimeSinceStartup + time; }
        public override bool keepWaiting { get { return Time.realtimeSinceStartup < m_WaitUntilTime; } }
    }

    internal class SetupCoroutine
    {
        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] arguments = variable != null ? new object[] { variable } : null;
            return behaviour.GetType().InvokeMember(name,
                BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.InvokeMethod, null,
                behaviour, arguments, null, null, null);
        }
    }
}
