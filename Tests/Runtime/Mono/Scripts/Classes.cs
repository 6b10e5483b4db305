using VeltoEngine;

namespace TestScripts
{
    // Script classes as a game declares them.
    public class UserAsset : ScriptableObject { }
    public class DerivedUserAsset : UserAsset { }
    // A script that shares its name with an engine component.
    public class Transform : MonoBehaviour { }

    public class Parent
    {
        public void OnlyInParent() { }
    }

    public class Child : Parent
    {
        public void OnlyInstance() { }
    }
}

namespace TestScripts
{
    // A managed object that stands for a native one: the pointer back comes first.
    public class TrackedState
    {
        public System.IntPtr m_Ptr;
        public int m_Other;
    }
}

namespace TestScripts
{
    // Scripts with the component attributes the scene graph asks about.
    public class Helper : MonoBehaviour { }
    [RequireComponent(typeof(Helper))] public class NeedsHelper : MonoBehaviour { }
    [DisallowMultipleComponent] public class OnlyOnce : MonoBehaviour { }
    public class DerivedOnlyOnce : OnlyOnce { }
}
