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
