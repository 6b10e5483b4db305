using System;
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
