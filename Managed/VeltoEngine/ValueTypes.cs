namespace VeltoEngine
{
    // Constructors of the value types internal calls pass by reference (their fields: Optional.cs).
    public partial struct Vector2
    {
        public Vector2(float x, float y) { this.x = x; this.y = y; }
    }
    public partial struct Vector3
    {
        public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
    }
    public partial struct Vector4
    {
        public Vector4(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }
    }
    public partial struct Quaternion
    {
        public Quaternion(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }
    }
    public partial struct Color
    {
        public Color(float r, float g, float b, float a) { this.r = r; this.g = g; this.b = b; this.a = a; }
    }
}

namespace VeltoEngine.SceneManagement
{
    public partial struct Scene
    {
        internal int m_Handle;
        public int handle { get { return m_Handle; } }
    }
}
