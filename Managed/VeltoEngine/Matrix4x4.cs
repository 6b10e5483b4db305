using System;
using System.Globalization;

namespace VeltoEngine
{
    // Elements are stored column by column: index = row + column * 4.
    public partial struct Matrix4x4 : IEquatable<Matrix4x4>
    {
        public Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
        {
            m00 = column0.x; m10 = column0.y; m20 = column0.z; m30 = column0.w;
            m01 = column1.x; m11 = column1.y; m21 = column1.z; m31 = column1.w;
            m02 = column2.x; m12 = column2.y; m22 = column2.z; m32 = column2.w;
            m03 = column3.x; m13 = column3.y; m23 = column3.z; m33 = column3.w;
        }

        public static Matrix4x4 zero { get { return new Matrix4x4(); } }
        public static Matrix4x4 identity
        {
            get
            {
                return new Matrix4x4(new Vector4(1f, 0f, 0f, 0f), new Vector4(0f, 1f, 0f, 0f), new Vector4(0f, 0f, 1f, 0f),
                    new Vector4(0f, 0f, 0f, 1f));
            }
        }

        public float this[int row, int column]
        {
            get { return this[row + column * 4]; }
            set { this[row + column * 4] = value; }
        }
        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return m00; case 1: return m10; case 2: return m20; case 3: return m30;
                    case 4: return m01; case 5: return m11; case 6: return m21; case 7: return m31;
                    case 8: return m02; case 9: return m12; case 10: return m22; case 11: return m32;
                    case 12: return m03; case 13: return m13; case 14: return m23; case 15: return m33;
                    default: throw new IndexOutOfRangeException("Invalid matrix index!");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: m00 = value; break; case 1: m10 = value; break; case 2: m20 = value; break; case 3: m30 = value; break;
                    case 4: m01 = value; break; case 5: m11 = value; break; case 6: m21 = value; break; case 7: m31 = value; break;
                    case 8: m02 = value; break; case 9: m12 = value; break; case 10: m22 = value; break; case 11: m32 = value; break;
                    case 12: m03 = value; break; case 13: m13 = value; break; case 14: m23 = value; break; case 15: m33 = value; break;
                    default: throw new IndexOutOfRangeException("Invalid matrix index!");
                }
            }
        }

        public Vector4 GetColumn(int column) { return new Vector4(this[0, column], this[1, column], this[2, column], this[3, column]); }
        public Vector4 GetRow(int row) { return new Vector4(this[row, 0], this[row, 1], this[row, 2], this[row, 3]); }
        public void SetColumn(int column, Vector4 value)
        {
            this[0, column] = value.x; this[1, column] = value.y; this[2, column] = value.z; this[3, column] = value.w;
        }
        public void SetRow(int row, Vector4 value)
        {
            this[row, 0] = value.x; this[row, 1] = value.y; this[row, 2] = value.z; this[row, 3] = value.w;
        }

        public static Matrix4x4 operator *(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            Matrix4x4 product = new Matrix4x4();
            for (int row = 0; row < 4; ++row)
            {
                for (int column = 0; column < 4; ++column)
                {
                    product[row, column] = lhs[row, 0] * rhs[0, column] + lhs[row, 1] * rhs[1, column] + lhs[row, 2] * rhs[2, column]
                        + lhs[row, 3] * rhs[3, column];
                }
            }
            return product;
        }
        public static Vector4 operator *(Matrix4x4 lhs, Vector4 v)
        {
            return new Vector4(Vector4.Dot(lhs.GetRow(0), v), Vector4.Dot(lhs.GetRow(1), v), Vector4.Dot(lhs.GetRow(2), v),
                Vector4.Dot(lhs.GetRow(3), v));
        }
        public static bool operator ==(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            return lhs.GetColumn(0) == rhs.GetColumn(0) && lhs.GetColumn(1) == rhs.GetColumn(1) && lhs.GetColumn(2) == rhs.GetColumn(2)
                && lhs.GetColumn(3) == rhs.GetColumn(3);
        }
        public static bool operator !=(Matrix4x4 lhs, Matrix4x4 rhs) { return !(lhs == rhs); }

        // A point through the whole matrix, divided by the projected w.
        public Vector3 MultiplyPoint(Vector3 point)
        {
            Vector4 projected = this * new Vector4(point.x, point.y, point.z, 1f);
            float inverseW = 1f / projected.w;
            return new Vector3(projected.x * inverseW, projected.y * inverseW, projected.z * inverseW);
        }
        // A point through the rotation, scale and translation only: faster, for affine matrices.
        public Vector3 MultiplyPoint3x4(Vector3 point)
        {
            return new Vector3(m00 * point.x + m01 * point.y + m02 * point.z + m03, m10 * point.x + m11 * point.y + m12 * point.z + m13,
                m20 * point.x + m21 * point.y + m22 * point.z + m23);
        }
        // A direction: rotation and scale, no translation.
        public Vector3 MultiplyVector(Vector3 vector)
        {
            return new Vector3(m00 * vector.x + m01 * vector.y + m02 * vector.z, m10 * vector.x + m11 * vector.y + m12 * vector.z,
                m20 * vector.x + m21 * vector.y + m22 * vector.z);
        }
        public static Matrix4x4 Scale(Vector3 scale)
        {
            Matrix4x4 m = identity;
            m.m00 = scale.x; m.m11 = scale.y; m.m22 = scale.z;
            return m;
        }
        public void SetTRS(Vector3 position, Quaternion rotation, Vector3 scale) { this = TRS(position, rotation, scale); }

        // The numeric work of these is the engine's.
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

        public bool Equals(Matrix4x4 other)
        {
            for (int index = 0; index < 16; ++index)
            {
                if (!this[index].Equals(other[index]))
                    return false;
            }
            return true;
        }
        public override bool Equals(object other) { return other is Matrix4x4 && Equals((Matrix4x4)other); }
        public override int GetHashCode()
        {
            return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2)
                ^ (GetColumn(3).GetHashCode() >> 1);
        }
        public override string ToString() { return ToString("F5"); }
        public string ToString(string format)
        {
            CultureInfo invariant = CultureInfo.InvariantCulture;
            string text = "";
            for (int row = 0; row < 4; ++row)
            {
                for (int column = 0; column < 4; ++column)
                    text += this[row, column].ToString(format, invariant) + (column < 3 ? "\t" : "\n");
            }
            return text;
        }
    }
}
