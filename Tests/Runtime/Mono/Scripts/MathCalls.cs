using System;
using System.Reflection;
using VeltoEngine;

namespace TestScripts
{
    // The math and curve calls as scripts make them; results come back as text, an exception as
    // "Type|message".
    public static class MathCalls
    {
        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }
        static string Q(Quaternion q) { return q.x.ToString("R") + "," + q.y.ToString("R") + "," + q.z.ToString("R") + "," + q.w.ToString("R"); }
        static string V(Vector3 v) { return v.x.ToString("R") + "," + v.y.ToString("R") + "," + v.z.ToString("R"); }
        // To five places, where the library's trigonometry leaves a last-bit residue.
        static double R5(float f) { return Math.Round(f, 5) + 0.0; }
        static string Rounded(Vector3 v) { return R5(v.x) + "," + R5(v.y) + "," + R5(v.z); }

        public static string PowersOfTwo()
        {
            string text = "";
            foreach (int value in new[] { 0, 1, 3, 5, 6, 12 })
                text += Mathf.ClosestPowerOfTwo(value) + " ";
            return text + Mathf.IsPowerOfTwo(0) + " " + Mathf.IsPowerOfTwo(6) + " " + Mathf.IsPowerOfTwo(int.MinValue) + " "
                + Mathf.NextPowerOfTwo(0) + " " + Mathf.NextPowerOfTwo(5) + " " + Mathf.NextPowerOfTwo(64);
        }

        public static string Halves()
        {
            float negativeZero = Mathf.HalfToFloat(0x8000);
            return Mathf.FloatToHalf(65520f).ToString("X4") + " " + Mathf.FloatToHalf(1f).ToString("X4") + " "
                + (Mathf.HalfToFloat(0x0001) == (float)Math.Pow(2, -24)) + " " + (negativeZero == 0f) + " "
                + float.IsNegativeInfinity(1f / negativeZero) + " " + float.IsPositiveInfinity(Mathf.HalfToFloat(0x7C00));
        }

        public static string ColourSpaces()
        {
            return (Mathf.GammaToLinearSpace(0.04045f) == 0.04045f / 12.92f) + " " + Mathf.LinearToGammaSpace(-1f) + " "
                + Mathf.GammaToLinearSpace(1f) + " " + Mathf.LinearToGammaSpace(1f) + " "
                + (Mathf.GammaToLinearSpace(2f) == (float)Math.Pow(2f, 2.2f));
        }

        public static string Noise()
        {
            return (Mathf.PerlinNoise(3f, 7f) == 0.69f / 1.483f) + " "
                + (Mathf.PerlinNoise(-2.3f, 1.7f) == Mathf.PerlinNoise(2.3f, 1.7f)) + " "
                + (Mathf.PerlinNoise(2.3f, 1.7f) != 0.69f / 1.483f);
        }

        public static string Rotations()
        {
            Quaternion a = Quaternion.AngleAxis(10f, new Vector3(0f, 1f, 0f));
            Quaternion b = Quaternion.AngleAxis(80f, new Vector3(0f, 1f, 0f));
            float angle;
            Vector3 axis;
            Quaternion.identity.ToAngleAxis(out angle, out axis);
            float zeroAngle;
            Vector3 zeroAxis;
            new Quaternion(0f, 0f, 0f, 0f).ToAngleAxis(out zeroAngle, out zeroAxis);
            Quaternion inverse = Quaternion.Inverse(new Quaternion(1f, 2f, 3f, 4f));
            return "lerp " + (Q(Quaternion.Lerp(a, b, 2f)) == Q(Quaternion.Lerp(a, b, 1f))) + " "
                + (Q(Quaternion.LerpUnclamped(a, b, 2f)) != Q(b)) + ";zero axis " + Q(Quaternion.AngleAxis(90f, new Vector3(0f, 0f, 0f)))
                + ";half turn " + Q(Quaternion.AngleAxis(180f, new Vector3(0f, 2f, 0f)))
                + ";identity " + angle + " " + V(axis) + ";zero " + zeroAngle + " " + V(zeroAxis)
                + ";inverse " + Q(inverse) + ";slerp " + (Q(Quaternion.Slerp(a, b, 2f)) == Q(Quaternion.Slerp(a, b, 1f)));
        }

        public static string LookAtZero() { return Q(Quaternion.LookRotation(new Vector3(0f, 0f, 0f), Vector3.up)); }
        public static string LookAlongUp() { return Q(Quaternion.LookRotation(new Vector3(0f, 5f, 0f), Vector3.up)); }

        public static string Matrices()
        {
            Matrix4x4 identity = Matrix4x4.TRS(new Vector3(0f, 0f, 0f), Quaternion.identity, new Vector3(1f, 1f, 1f));
            Matrix4x4 moved = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.identity, new Vector3(2f, 2f, 2f));
            Matrix4x4 singular = moved;
            singular.m10 = 0f; singular.m11 = 0f; singular.m12 = 0f; singular.m13 = 0f;
            var invert = typeof(Matrix4x4).GetMethod("Invert", BindingFlags.NonPublic | BindingFlags.Static);
            object[] arguments = { singular, null };
            bool invertible = (bool)invert.Invoke(null, arguments);
            Matrix4x4 zero = singular.inverse;
            Matrix4x4 back = moved.inverse;
            return identity.isIdentity + " " + moved.isIdentity + " " + moved.determinant + " " + back.m00 + " " + back.m03
                + " " + invertible + " " + (zero.m00 == 0f && zero.m33 == 0f && zero.m03 == 0f) + " " + moved.transpose.m30;
        }

        public static string Boxes()
        {
            Bounds box = new Bounds(new Vector3(0f, 0f, 0f), new Vector3(2f, 2f, 2f));
            float distance;
            bool hit = box.IntersectRay(new Ray(new Vector3(0f, 0f, -5f), new Vector3(0f, 0f, 1f)), out distance);
            return box.Contains(new Vector3(1f, 0f, 0f)) + " " + box.Contains(new Vector3(1.5f, 0f, 0f)) + " "
                + box.SqrDistance(new Vector3(3f, 0f, 0f)) + " " + V(box.ClosestPoint(new Vector3(3f, 0.5f, -4f))) + " "
                + hit + " " + distance;
        }

        public static string Vectors()
        {
            Vector3 normal = new Vector3(0f, 2f, 0f);
            Vector3 tangent = new Vector3(1f, 1f, 0f);
            Vector3.OrthoNormalize(ref normal, ref tangent);
            Vector3 half = Vector3.Slerp(new Vector3(1f, 0f, 0f), new Vector3(0f, 1f, 0f), 2f);
            return Rounded(normal) + " " + Rounded(tangent) + " " + Rounded(half);
        }

        public static string Curves()
        {
            string text = "";
            try
            {
                var curve = new AnimationCurve(new Keyframe(0f, 0f), new Keyframe(1f, float.NaN), new Keyframe(2f, 2f),
                    new Keyframe(float.PositiveInfinity, 1f), new Keyframe(-1f, 5f));
                text += "length " + curve.length + " first " + curve[0].time + ";";
                text += "add existing " + curve.AddKey(2f, 9f) + " new " + curve.AddKey(1f, 1f) + ";";
                text += "evaluate " + curve.Evaluate(2f) + ";";
                try { curve.RemoveKey(curve.length); } catch (Exception e) { text += Describe(e) + ";"; }
                try { var key = curve[-1]; text += key.time; } catch (Exception e) { text += Describe(e) + ";"; }
                var fresh = new AnimationCurve();
                text += "wrap " + (int)fresh.preWrapMode + " " + (int)fresh.postWrapMode;
                foreach (int mode in new[] { 1, 2, 4, 0 })
                {
                    fresh.preWrapMode = (WrapMode)mode;
                    text += " " + (int)fresh.preWrapMode;
                }
                text += ";keys " + fresh.keys.Length + " " + curve.keys.Length;
            }
            catch (Exception e) { text += Describe(e); }
            return text;
        }

        // Cleanup twice, as a finalizer after an explicit clean-up would: the second finds nothing.
        public static string CurveCleanedTwice()
        {
            var curve = new AnimationCurve(new Keyframe(0f, 1f));
            var cleanup = typeof(AnimationCurve).GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance);
            cleanup.Invoke(curve, null);
            cleanup.Invoke(curve, null);
            try { return "length " + curve.length; } catch (Exception e) { return Describe(e); }
        }

        // Evaluate is entered without the runtime's state switch; it still raises into its caller, and
        // the caller goes on.
        public static string EvaluatedAfterCleanup()
        {
            var curve = new AnimationCurve(new Keyframe(0f, 1f), new Keyframe(1f, 3f));
            string text = curve.Evaluate(0.5f) + ";";
            typeof(AnimationCurve).GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(curve, null);
            try { text += curve.Evaluate(0.5f); } catch (Exception e) { text += Describe(e); }
            return text + ";" + new AnimationCurve(new Keyframe(0f, 4f)).Evaluate(1f);
        }

        // The benchmark's pairs: the native blend beside the same arithmetic in C#, and curve sampling.
        public static float SlerpNative(int count)
        {
            Quaternion a = Quaternion.AngleAxis(10f, new Vector3(0f, 1f, 0f));
            Quaternion b = Quaternion.AngleAxis(170f, new Vector3(1f, 1f, 0f));
            float sum = 0f;
            for (int i = 0; i < count; i++)
                sum += Quaternion.Slerp(a, b, (i & 1023) / 1023f).w;
            return sum;
        }

        public static float SlerpManaged(int count)
        {
            Quaternion a = Quaternion.AngleAxis(10f, new Vector3(0f, 1f, 0f));
            Quaternion b = Quaternion.AngleAxis(170f, new Vector3(1f, 1f, 0f));
            float sum = 0f;
            for (int i = 0; i < count; i++)
                sum += ManagedSlerp(a, b, (i & 1023) / 1023f).w;
            return sum;
        }

        // The engine's blend written in C#: the shorter arc, spherical unless nearly parallel.
        static Quaternion ManagedSlerp(Quaternion a, Quaternion b, float t)
        {
            t = t < 0f ? 0f : (t > 1f ? 1f : t);
            float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
            if (d < 0f)
            {
                b = new Quaternion(-b.x, -b.y, -b.z, -b.w);
                d = -d;
            }
            if (d < 0.95f)
            {
                float angle = (float)Math.Acos(d);
                float sinInverse = 1f / (float)Math.Sin(angle);
                float wa = (float)Math.Sin((1f - t) * angle) * sinInverse;
                float wb = (float)Math.Sin(t * angle) * sinInverse;
                return new Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
            }
            Quaternion r = new Quaternion(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w));
            float length = (float)Math.Sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
            return new Quaternion(r.x / length, r.y / length, r.z / length, r.w / length);
        }

        static AnimationCurve s_BenchCurve;
        public static float EvaluateCurve(int count)
        {
            if (s_BenchCurve == null)
                s_BenchCurve = new AnimationCurve(new Keyframe(0f, 0f, 0f, 1f), new Keyframe(0.5f, 2f, 0f, 0f),
                    new Keyframe(1f, 1f, -1f, 0f), new Keyframe(2f, 3f, 1f, 1f));
            float sum = 0f;
            for (int i = 0; i < count; i++)
                sum += s_BenchCurve.Evaluate((i & 1023) / 512f);
            return sum;
        }

        // The floor of the curve's loop: the same internal call (an object owning a native pointer,
        // a float in and out) with nothing behind it, bound as the engine binds its calls and bound
        // raw, as the curve's Evaluate is.
        static EmptyCurve s_EmptyCurve = new EmptyCurve();
        public static float EvaluateEmptyCurve(int count)
        {
            float sum = 0f;
            for (int i = 0; i < count; i++)
                sum += s_EmptyCurve.Evaluate((i & 1023) / 512f);
            return sum;
        }
        public static float EvaluateRawEmptyCurve(int count)
        {
            float sum = 0f;
            for (int i = 0; i < count; i++)
                sum += s_EmptyCurve.EvaluateRaw((i & 1023) / 512f);
            return sum;
        }
        // The curve call's floor: the same loop and raw call, the benchmark's curve evaluated behind
        // it with no wrapper read.
        public static float EvaluateRawCurveFloor(int count)
        {
            float sum = 0f;
            for (int i = 0; i < count; i++)
                sum += s_EmptyCurve.EvaluateRawFloor((i & 1023) / 512f);
            return sum;
        }
    }

    // A curve's shape for the benchmark's floor: its first field is the native pointer, as the
    // engine's curve has; the benchmark binds both calls to a native that does nothing.
    public sealed class EmptyCurve
    {
#pragma warning disable 0649
        internal IntPtr m_Ptr;
#pragma warning restore 0649
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public extern float Evaluate(float time);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public extern float EvaluateRaw(float time);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public extern float EvaluateRawFloor(float time);
    }
}
