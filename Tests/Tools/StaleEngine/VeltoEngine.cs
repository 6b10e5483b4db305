// An engine assembly of an older build for the game-data builder's tests: the script classes'
// bases and Debug.Log are here, the value types' members and the generic forms are not, so a
// script assembly built against the current engine refers to members this one lacks.
namespace VeltoEngine
{
    public class Object { }
    public class Component : Object { }
    public class Behaviour : Component { }
    public class MonoBehaviour : Behaviour { }
    public struct Vector3 { public float x, y, z; }
    public sealed class Debug
    {
        public static void Log(object message) { }
    }
}
