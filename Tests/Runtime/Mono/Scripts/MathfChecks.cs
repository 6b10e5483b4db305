using System;
using VeltoEngine;

namespace TestScripts
{
    // Mathf by its values; the transcendental rows are the double results rounded to float.
    public static class MathfChecks
    {
        public static string Run()
        {
            var c = new CheckTable();
            c.Near("Sin", Mathf.Sin(Mathf.PI / 2), 1f);
            c.Near("Cos", Mathf.Cos(Mathf.PI), -1f);
            c.Near("Tan", Mathf.Tan(Mathf.PI / 4), 1f);
            c.Near("Asin", Mathf.Asin(1f), Mathf.PI / 2);
            c.Near("Acos", Mathf.Acos(-1f), Mathf.PI);
            c.Near("Atan", Mathf.Atan(1f), Mathf.PI / 4);
            c.Near("Atan2", Mathf.Atan2(1f, -1f), 3 * Mathf.PI / 4);
            c.Same("Sin rounds the double", Mathf.Sin(0.5f), (float)Math.Sin(0.5));
            c.Near("Sqrt", Mathf.Sqrt(2f), 1.41421354f);
            c.Near("Abs float", Mathf.Abs(-2.5f), 2.5f);
            c.Same("Abs int", Mathf.Abs(-3), 3);
            c.Near("Min two", Mathf.Min(2f, -1f), -1f);
            c.Near("Max two", Mathf.Max(2f, -1f), 2f);
            c.Near("Min many", Mathf.Min(3f, 1f, 2f, -4f), -4f);
            c.Near("Max many", Mathf.Max(3f, 1f, 7f, -4f), 7f);
            c.Same("Min int many", Mathf.Min(3, 1, 2), 1);
            c.Same("Max int two", Mathf.Max(3, 9), 9);
            c.Near("Pow", Mathf.Pow(2f, 10f), 1024f);
            c.Near("Exp", Mathf.Exp(1f), 2.71828175f);
            c.Near("Log", Mathf.Log(Mathf.Exp(2f)), 2f);
            c.Near("Log base", Mathf.Log(8f, 2f), 3f);
            c.Near("Log10", Mathf.Log10(1000f), 3f);
            c.Near("Floor", Mathf.Floor(-1.5f), -2f);
            c.Near("Ceil", Mathf.Ceil(1.2f), 2f);
            c.Near("Round 2.5", Mathf.Round(2.5f), 2f);
            c.Near("Round 3.5", Mathf.Round(3.5f), 4f);
            c.Near("Round 2.6", Mathf.Round(2.6f), 3f);
            c.Same("FloorToInt", Mathf.FloorToInt(-1.5f), -2);
            c.Same("CeilToInt", Mathf.CeilToInt(1.2f), 2);
            c.Same("RoundToInt 2.5", Mathf.RoundToInt(2.5f), 2);
            c.Same("RoundToInt -2.6", Mathf.RoundToInt(-2.6f), -3);
            c.Near("Sign positive", Mathf.Sign(3f), 1f);
            c.Near("Sign zero", Mathf.Sign(0f), 1f);
            c.Near("Sign negative", Mathf.Sign(-0.1f), -1f);
            c.Near("Clamp float", Mathf.Clamp(5f, 0f, 3f), 3f);
            c.Near("Clamp float low", Mathf.Clamp(-5f, 0f, 3f), 0f);
            c.Same("Clamp int", Mathf.Clamp(5, 0, 3), 3);
            c.Near("Clamp01", Mathf.Clamp01(1.5f), 1f);
            c.Near("Clamp01 low", Mathf.Clamp01(-0.5f), 0f);
            c.Near("Lerp", Mathf.Lerp(10f, 20f, 0.25f), 12.5f);
            c.Near("Lerp clamped", Mathf.Lerp(10f, 20f, 2f), 20f);
            c.Near("LerpUnclamped", Mathf.LerpUnclamped(10f, 20f, 2f), 30f);
            c.Near("LerpAngle across 360", Mathf.LerpAngle(350f, 10f, 0.5f), 360f);
            c.Near("MoveTowards", Mathf.MoveTowards(0f, 10f, 3f), 3f);
            c.Near("MoveTowards down", Mathf.MoveTowards(0f, -10f, 3f), -3f);
            c.Near("MoveTowards arrives", Mathf.MoveTowards(9f, 10f, 3f), 10f);
            c.Near("SmoothStep middle", Mathf.SmoothStep(0f, 10f, 0.5f), 5f);
            c.Near("SmoothStep quarter", Mathf.SmoothStep(0f, 1f, 0.25f), 0.15625f);
            float velocity = 0f, current = 0f, largest = 0f;
            for (int frame = 0; frame < 300; ++frame)
            {
                current = Mathf.SmoothDamp(current, 1f, ref velocity, 0.25f, Mathf.Infinity, 0.02f);
                largest = Mathf.Max(largest, current);
            }
            c.True("SmoothDamp no overshoot", largest <= 1f);
            c.Near("SmoothDamp arrives", current, 1f, 1e-4f);
            float limited = 0f, limitedVelocity = 0f;
            limited = Mathf.SmoothDamp(limited, 100f, ref limitedVelocity, 0.1f, 5f, 0.1f);
            c.True("SmoothDamp max speed", limited <= 5f * 0.1f + 1e-4f);
            c.True("Approximately(0.1 + 0.2, 0.3)", Mathf.Approximately(0.1f + 0.2f, 0.3f));
            c.False("Approximately(1, 1.001)", Mathf.Approximately(1f, 1.001f));
            c.Near("Repeat(5, 3)", Mathf.Repeat(5f, 3f), 2f);
            c.Near("Repeat(-1, 3)", Mathf.Repeat(-1f, 3f), 2f);
            c.Near("PingPong(3, 2)", Mathf.PingPong(3f, 2f), 1f);
            c.Near("PingPong(1, 2)", Mathf.PingPong(1f, 2f), 1f);
            c.Near("InverseLerp", Mathf.InverseLerp(10f, 20f, 15f), 0.5f);
            c.Near("InverseLerp clamped", Mathf.InverseLerp(10f, 20f, 30f), 1f);
            c.Near("InverseLerp equal ends", Mathf.InverseLerp(5f, 5f, 5f), 0f);
            c.Near("DeltaAngle(350, 10)", Mathf.DeltaAngle(350f, 10f), 20f);
            c.Near("DeltaAngle(10, 350)", Mathf.DeltaAngle(10f, 350f), -20f);
            c.True("Infinity", float.IsPositiveInfinity(Mathf.Infinity));
            c.True("NegativeInfinity", float.IsNegativeInfinity(Mathf.NegativeInfinity));
            c.Same("Epsilon", Mathf.Epsilon, float.Epsilon);
            c.Near("Deg2Rad", 180f * Mathf.Deg2Rad, Mathf.PI);
            c.Near("Rad2Deg", Mathf.PI * Mathf.Rad2Deg, 180f, 1e-4f);
            return c.Result();
        }

        // The ready-made curves evaluated between and beyond their keys.
        public static string Curves()
        {
            var c = new CheckTable();
            AnimationCurve line = AnimationCurve.Linear(0f, 1f, 2f, 5f);
            c.Near("Linear at its start", line.Evaluate(0f), 1f);
            c.Near("Linear halfway", line.Evaluate(1f), 3f, 1e-5f);
            c.Near("Linear a quarter in", line.Evaluate(0.5f), 2f, 1e-5f);
            c.Near("Linear past its end holds", line.Evaluate(3f), 5f);
            c.Same("Linear has two keys", line.keys.Length, 2);
            c.Near("Linear of equal times is flat", AnimationCurve.Linear(1f, 2f, 1f, 2f).keys[0].outTangent, 0f);
            AnimationCurve ease = AnimationCurve.EaseInOut(0f, 0f, 1f, 1f);
            c.Near("EaseInOut halfway", ease.Evaluate(0.5f), 0.5f, 1e-5f);
            // Flat ends: the smooth step 3t^2 - 2t^3.
            c.Near("EaseInOut a quarter in", ease.Evaluate(0.25f), 0.15625f, 1e-5f);
            c.Near("EaseInOut at its end", ease.Evaluate(1f), 1f, 1e-5f);
            return c.Result();
        }
    }
}
