using System;

namespace VeltoEngine
{
    // The script-facing operations of the value types; the numeric work of each call is native.
    public partial struct Vector3
    {
        public static Vector3 Slerp(Vector3 a, Vector3 b, float t) { Vector3 v; INTERNAL_CALL_Slerp(ref a, ref b, t, out v); return v; }
        public static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t) { Vector3 v; INTERNAL_CALL_SlerpUnclamped(ref a, ref b, t, out v); return v; }
        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent) { INTERNAL_CALL_Internal_OrthoNormalize2(ref normal, ref tangent); }
        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent, ref Vector3 binormal)
        {
            INTERNAL_CALL_Internal_OrthoNormalize3(ref normal, ref tangent, ref binormal);
        }
        public static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
        {
            Vector3 v;
            INTERNAL_CALL_RotateTowards(ref current, ref target, maxRadiansDelta, maxMagnitudeDelta, out v);
            return v;
        }
        public static Vector3 up { get { return new Vector3(0f, 1f, 0f); } }
        public static Vector3 forward { get { return new Vector3(0f, 0f, 1f); } }
    }

    public partial struct Quaternion
    {
        public static Quaternion identity { get { return new Quaternion(0f, 0f, 0f, 1f); } }
        public static Quaternion AngleAxis(float angle, Vector3 axis) { Quaternion q; INTERNAL_CALL_AngleAxis(angle, ref axis, out q); return q; }
        public static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection)
        {
            Quaternion q;
            INTERNAL_CALL_FromToRotation(ref fromDirection, ref toDirection, out q);
            return q;
        }
        public static Quaternion LookRotation(Vector3 forward, Vector3 upwards) { Quaternion q; INTERNAL_CALL_LookRotation(ref forward, ref upwards, out q); return q; }
        public static Quaternion LookRotation(Vector3 forward) { return LookRotation(forward, Vector3.up); }
        public static Quaternion Slerp(Quaternion a, Quaternion b, float t) { Quaternion q; INTERNAL_CALL_Slerp(ref a, ref b, t, out q); return q; }
        public static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) { Quaternion q; INTERNAL_CALL_SlerpUnclamped(ref a, ref b, t, out q); return q; }
        public static Quaternion Lerp(Quaternion a, Quaternion b, float t) { Quaternion q; INTERNAL_CALL_Lerp(ref a, ref b, t, out q); return q; }
        public static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) { Quaternion q; INTERNAL_CALL_LerpUnclamped(ref a, ref b, t, out q); return q; }
        public static Quaternion Inverse(Quaternion rotation) { Quaternion q; INTERNAL_CALL_Inverse(ref rotation, out q); return q; }
        public static Quaternion Euler(float x, float y, float z) { return Euler(new Vector3(x, y, z)); }
        public static Quaternion Euler(Vector3 euler)
        {
            Vector3 radians = new Vector3(euler.x * Mathf.Deg2Rad, euler.y * Mathf.Deg2Rad, euler.z * Mathf.Deg2Rad);
            Quaternion q;
            INTERNAL_CALL_Internal_FromEulerRad(ref radians, out q);
            return q;
        }
        public Vector3 eulerAngles
        {
            get
            {
                Vector3 radians;
                INTERNAL_CALL_Internal_ToEulerRad(ref this, out radians);
                return new Vector3(radians.x * Mathf.Rad2Deg, radians.y * Mathf.Rad2Deg, radians.z * Mathf.Rad2Deg);
            }
        }
        public void ToAngleAxis(out float angle, out Vector3 axis)
        {
            INTERNAL_CALL_Internal_ToAxisAngleRad(ref this, out axis, out angle);
            angle *= Mathf.Rad2Deg;
        }
    }

    public partial struct Matrix4x4
    {
        public Matrix4x4 inverse { get { Matrix4x4 m; INTERNAL_CALL_Inverse(ref this, out m); return m; } }
        public Matrix4x4 transpose { get { Matrix4x4 m; INTERNAL_CALL_Transpose(ref this, out m); return m; } }
        public float determinant { get { return INTERNAL_CALL_Determinant(ref this); } }
        public static Matrix4x4 Inverse(Matrix4x4 m) { return m.inverse; }
        public static Matrix4x4 Transpose(Matrix4x4 m) { return m.transpose; }
        public static float Determinant(Matrix4x4 m) { return m.determinant; }
        internal static bool Invert(Matrix4x4 inMatrix, out Matrix4x4 dest) { return INTERNAL_CALL_Invert(ref inMatrix, out dest); }
        public static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s) { Matrix4x4 m; INTERNAL_CALL_TRS(ref pos, ref q, ref s, out m); return m; }
        public static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
        {
            Matrix4x4 m;
            INTERNAL_CALL_Ortho(left, right, bottom, top, zNear, zFar, out m);
            return m;
        }
        public static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar)
        {
            Matrix4x4 m;
            INTERNAL_CALL_Perspective(fov, aspect, zNear, zFar, out m);
            return m;
        }
    }

    public partial struct Bounds
    {
        public Bounds(Vector3 center, Vector3 size)
        {
            this.center = center;
            extents = new Vector3(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
        }
        public bool Contains(Vector3 point) { return INTERNAL_CALL_Internal_Contains(ref this, ref point); }
        public float SqrDistance(Vector3 point) { return INTERNAL_CALL_Internal_SqrDistance(ref this, ref point); }
        public bool IntersectRay(Ray ray) { float distance; return INTERNAL_CALL_Internal_IntersectRay(ref ray, ref this, out distance); }
        public bool IntersectRay(Ray ray, out float distance) { return INTERNAL_CALL_Internal_IntersectRay(ref ray, ref this, out distance); }
        public Vector3 ClosestPoint(Vector3 point) { Vector3 v; INTERNAL_CALL_Internal_GetClosestPoint(ref this, ref point, out v); return v; }
    }

    public partial struct Mathf
    {
        public const float PI = 3.14159274f;
        public const float Deg2Rad = PI * 2f / 360f;
        public const float Rad2Deg = 1f / Deg2Rad;
    }
}
