using System;
using System.Globalization;

namespace VeltoEngine
{
    public partial struct Quaternion : IEquatable<Quaternion>
    {
        // Rotations whose dot product exceeds this compare equal (and their angle is 0).
        const float kEqualityDot = 1f - 1e-6f;

        public static Quaternion identity { get { return new Quaternion(0f, 0f, 0f, 1f); } }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    case 2: return z;
                    case 3: return w;
                    default: throw new IndexOutOfRangeException("Invalid Quaternion index!");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    case 2: z = value; break;
                    case 3: w = value; break;
                    default: throw new IndexOutOfRangeException("Invalid Quaternion index!");
                }
            }
        }

        public void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

        public static Quaternion operator *(Quaternion lhs, Quaternion rhs)
        {
            return new Quaternion(lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
        }
        // The point rotated: the rotation matrix of a unit quaternion applied to it.
        public static Vector3 operator *(Quaternion rotation, Vector3 point)
        {
            float x2 = rotation.x * 2f, y2 = rotation.y * 2f, z2 = rotation.z * 2f;
            float xx = rotation.x * x2, yy = rotation.y * y2, zz = rotation.z * z2;
            float xy = rotation.x * y2, xz = rotation.x * z2, yz = rotation.y * z2;
            float wx = rotation.w * x2, wy = rotation.w * y2, wz = rotation.w * z2;
            return new Vector3((1f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
                (xy + wz) * point.x + (1f - (xx + zz)) * point.y + (yz - wx) * point.z,
                (xz - wy) * point.x + (yz + wx) * point.y + (1f - (xx + yy)) * point.z);
        }
        public static bool operator ==(Quaternion a, Quaternion b) { return Dot(a, b) > kEqualityDot; }
        public static bool operator !=(Quaternion a, Quaternion b) { return !(a == b); }

        public static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
        // The angle in degrees between two rotations.
        public static float Angle(Quaternion a, Quaternion b)
        {
            float dot = Mathf.Min(Mathf.Abs(Dot(a, b)), 1f);
            return dot > kEqualityDot ? 0f : Mathf.Acos(dot) * 2f * Mathf.Rad2Deg;
        }
        public static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
        {
            float angle = Angle(from, to);
            if (angle == 0f)
                return to;
            return SlerpUnclamped(from, to, Mathf.Min(1f, maxDegreesDelta / angle));
        }
        public Quaternion normalized { get { return Normalize(this); } }
        public void Normalize() { this = Normalize(this); }
        public static Quaternion Normalize(Quaternion q)
        {
            float length = Mathf.Sqrt(Dot(q, q));
            if (length < Mathf.Epsilon)
                return identity;
            return new Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
        }

        // The numeric work of these is the engine's; angles are degrees here, radians there.
        public static Quaternion AngleAxis(float angle, Vector3 axis) { Quaternion q; INTERNAL_CALL_AngleAxis(angle, ref axis, out q); return q; }
        public static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection)
        {
            Quaternion q;
            INTERNAL_CALL_FromToRotation(ref fromDirection, ref toDirection, out q);
            return q;
        }
        public void SetFromToRotation(Vector3 fromDirection, Vector3 toDirection) { this = FromToRotation(fromDirection, toDirection); }
        public static Quaternion LookRotation(Vector3 forward, Vector3 upwards) { Quaternion q; INTERNAL_CALL_LookRotation(ref forward, ref upwards, out q); return q; }
        public static Quaternion LookRotation(Vector3 forward) { return LookRotation(forward, Vector3.up); }
        public void SetLookRotation(Vector3 view) { this = LookRotation(view); }
        public void SetLookRotation(Vector3 view, Vector3 up) { this = LookRotation(view, up); }
        public static Quaternion Slerp(Quaternion a, Quaternion b, float t) { Quaternion q; INTERNAL_CALL_Slerp(ref a, ref b, t, out q); return q; }
        public static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) { Quaternion q; INTERNAL_CALL_SlerpUnclamped(ref a, ref b, t, out q); return q; }
        public static Quaternion Lerp(Quaternion a, Quaternion b, float t) { Quaternion q; INTERNAL_CALL_Lerp(ref a, ref b, t, out q); return q; }
        public static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) { Quaternion q; INTERNAL_CALL_LerpUnclamped(ref a, ref b, t, out q); return q; }
        public static Quaternion Inverse(Quaternion rotation) { Quaternion q; INTERNAL_CALL_Inverse(ref rotation, out q); return q; }
        public static Quaternion Euler(float x, float y, float z) { return Euler(new Vector3(x, y, z)); }
        public static Quaternion Euler(Vector3 euler)
        {
            Vector3 radians = euler * Mathf.Deg2Rad;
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
                return radians * Mathf.Rad2Deg;
            }
            set { this = Euler(value); }
        }
        public void ToAngleAxis(out float angle, out Vector3 axis)
        {
            INTERNAL_CALL_Internal_ToAxisAngleRad(ref this, out axis, out angle);
            angle *= Mathf.Rad2Deg;
        }

        public bool Equals(Quaternion other) { return x.Equals(other.x) && y.Equals(other.y) && z.Equals(other.z) && w.Equals(other.w); }
        public override bool Equals(object other) { return other is Quaternion && Equals((Quaternion)other); }
        public override int GetHashCode() { return x.GetHashCode() ^ (y.GetHashCode() << 2) ^ (z.GetHashCode() >> 2) ^ (w.GetHashCode() >> 1); }
        public override string ToString() { return ToString("F1"); }
        public string ToString(string format)
        {
            CultureInfo invariant = CultureInfo.InvariantCulture;
            return "(" + x.ToString(format, invariant) + ", " + y.ToString(format, invariant) + ", " + z.ToString(format, invariant)
                + ", " + w.ToString(format, invariant) + ")";
        }
    }
}
