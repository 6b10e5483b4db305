using System;
using System.Collections.Generic;
using VeltoEngine;

namespace TestScripts
{
    // Rows of checks: each names the member, what it gave and what it should give. The result is
    // the failed rows, one a line, or "pass" when every row holds (so a call that never ran fails).
    public sealed class CheckTable
    {
        readonly List<string> m_Failures = new List<string>();

        void Fail(string name, object actual, object expected)
        {
            m_Failures.Add(name + ": got " + Describe(actual) + ", expected " + Describe(expected));
        }
        static string Describe(object value)
        {
            if (value == null)
                return "null";
            if (value is float)
                return ((float)value).ToString("R", System.Globalization.CultureInfo.InvariantCulture);
            if (value is Vector2)
                return ((Vector2)value).ToString("R");
            if (value is Vector3)
                return ((Vector3)value).ToString("R");
            if (value is Vector4)
                return ((Vector4)value).ToString("R");
            if (value is Quaternion)
                return ((Quaternion)value).ToString("R");
            if (value is Color)
                return ((Color)value).ToString("R");
            return value.ToString();
        }

        public void Near(string name, float actual, float expected, float tolerance = 1e-6f)
        {
            if (!(Math.Abs(actual - expected) <= tolerance) && !actual.Equals(expected))
                Fail(name, actual, expected);
        }
        public void Near(string name, Vector4 actual, Vector4 expected, float tolerance = 1e-6f)
        {
            for (int index = 0; index < 4; ++index)
            {
                if (!(Math.Abs(actual[index] - expected[index]) <= tolerance))
                {
                    Fail(name, actual, expected);
                    return;
                }
            }
        }
        public void Near(string name, Vector3 actual, Vector3 expected, float tolerance = 1e-6f)
        {
            Near(name, (Vector4)actual, (Vector4)expected, tolerance);
        }
        public void Near(string name, Vector2 actual, Vector2 expected, float tolerance = 1e-6f)
        {
            Near(name, (Vector4)actual, (Vector4)expected, tolerance);
        }
        public void Near(string name, Color actual, Color expected, float tolerance = 1e-6f)
        {
            Near(name, (Vector4)actual, (Vector4)expected, tolerance);
        }
        // A rotation and its negation are the same rotation.
        public void Near(string name, Quaternion actual, Quaternion expected, float tolerance = 1e-6f)
        {
            Vector4 a = new Vector4(actual.x, actual.y, actual.z, actual.w);
            Vector4 e = new Vector4(expected.x, expected.y, expected.z, expected.w);
            if (Vector4.Dot(a, e) < 0f)
                a = -a;
            for (int index = 0; index < 4; ++index)
            {
                if (!(Math.Abs(a[index] - e[index]) <= tolerance))
                {
                    Fail(name, actual, expected);
                    return;
                }
            }
        }
        public void Same<T>(string name, T actual, T expected)
        {
            if (!EqualityComparer<T>.Default.Equals(actual, expected))
                Fail(name, actual, expected);
        }
        public void True(string name, bool condition) { Same(name, condition, true); }
        public void False(string name, bool condition) { Same(name, condition, false); }
        public void Throws<E>(string name, Action action) where E : Exception
        {
            try
            {
                action();
                Fail(name, "no exception", typeof(E).Name);
            }
            catch (E)
            {
            }
            catch (Exception e)
            {
                Fail(name, e.GetType().Name, typeof(E).Name);
            }
        }

        public string Result() { return m_Failures.Count == 0 ? "pass" : string.Join("\n", m_Failures.ToArray()); }
    }
}
