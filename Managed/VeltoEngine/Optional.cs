namespace VeltoEngine
{
    public partial struct Vector2 { public float x, y; }
    public partial struct Vector3 { public float x, y, z; }
    public partial struct Vector4 { public float x, y, z, w; }
    public partial struct Quaternion { public float x, y, z, w; }
    public partial struct Color { public float r, g, b, a; }
    public partial struct Color32 { public byte r, g, b, a; }
    public partial struct Rect { public float x, y, width, height; }
    public partial struct Bounds { public Vector3 center, extents; }
    public partial struct Matrix4x4 { public float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33; }
    public partial struct LayerMask { public int value; }
}
