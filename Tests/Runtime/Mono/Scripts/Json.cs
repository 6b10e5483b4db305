using System;
using System.Collections.Generic;
using VeltoEngine;

// Script classes that travel through JsonUtility.
namespace JsonScripts
{
    public enum ShortKind : short { First, Second }
    public enum IntKind { Zero, One, Two }

    [Serializable] public class Inner { public int value = 5; public string name = "inner"; }

    public class OneInt { public int a = 1; }
    public class Floats { public float single = 0.1f; public double precise = 0.1; public float notANumber = float.NaN; }
    public class FieldOrder { public int shown = 1; [SerializeField] private int marked = 2; [NonSerialized] public int skipped = 3; public int Sum() { return marked + skipped; } }
    public class Bools { public bool[] flags = new bool[] { true, false }; public bool single = true; }
    public class Texts { public string text; public Inner inner; }
    public class Numbers { public int[] numbers = new int[5]; }
    public class InnerList { public List<Inner> items; }
    public class WithShortEnum { public ShortKind kind; public int after = 3; }
    public class Colours { public Color32 one = new Color32 { r = 1, g = 2, b = 3, a = 4 }; public Color32[] many = new Color32[] { new Color32 { r = 10, g = 20, b = 30, a = 40 }, new Color32 { r = 250, g = 251, b = 252, a = 253 } }; }
    public class Values
    {
        public Vector3 position = new Vector3(1, 2, 3);
        public Matrix4x4 matrix = new Matrix4x4 { m00 = 1, m11 = 1, m22 = 1, m33 = 1 };
        public Rect rect = new Rect { x = 1, y = 2, width = 3, height = 4 };
        public LayerMask mask;
        public VeltoEngine.Object reference;
        public Gradient gradient;
        public AnimationCurve curve;
        public RectOffset offset;
    }
    public class Reference { public Transform target; public int after = 1; }

    // One field of every kind the JSON form knows, for text from outside.
    public class EveryKind
    {
        public bool flag; public char letter; public sbyte small; public byte unsignedSmall; public short half;
        public ushort unsignedHalf; public int integer; public uint unsignedInteger; public long wide;
        public ulong unsignedWide; public float single; public double precise; public string text;
        public Vector2 v2; public Vector3 v3; public Vector4 v4; public Rect rect; public Quaternion rotation;
        public Matrix4x4 matrix; public Bounds bounds; public Color color; public Color32 color32; public LayerMask mask;
        public IntKind kind; public Inner nested; public VeltoEngine.Object reference;
        public AnimationCurve curve; public Gradient gradient; public RectOffset offset;
        public int[] numbers; public bool[] flags; public string[] texts; public Vector3[] points; public Color32[] colours;
        public LayerMask[] masks; public VeltoEngine.Object[] references; public List<Inner> items; public Inner[] nestedArray;
        public List<Vector2> list2; public AnimationCurve[] curves; public Gradient[] gradients;
    }

    public class Hundred
    {
        public int i0 = 0; public int i1 = 1; public int i2 = 2; public int i3 = 3; public int i4 = 4; public int i5 = 5; public int i6 = 6; public int i7 = 7; public int i8 = 8; public int i9 = 9; public int i10 = 10; public int i11 = 11; public int i12 = 12; public int i13 = 13; public int i14 = 14; public int i15 = 15; public int i16 = 16; public int i17 = 17; public int i18 = 18; public int i19 = 19; public int i20 = 20; public int i21 = 21; public int i22 = 22; public int i23 = 23; public int i24 = 24; public int i25 = 25; public int i26 = 26; public int i27 = 27; public int i28 = 28; public int i29 = 29; public int i30 = 30; public int i31 = 31; public int i32 = 32; public int i33 = 33; public int i34 = 34; public int i35 = 35; public int i36 = 36; public int i37 = 37; public int i38 = 38; public int i39 = 39; public int i40 = 40; public int i41 = 41; public int i42 = 42; public int i43 = 43; public int i44 = 44; public int i45 = 45; public int i46 = 46; public int i47 = 47; public int i48 = 48; public int i49 = 49; public float f0 = 0.5f; public float f1 = 1.5f; public float f2 = 2.5f; public float f3 = 3.5f; public float f4 = 4.5f; public float f5 = 5.5f; public float f6 = 6.5f; public float f7 = 7.5f; public float f8 = 8.5f; public float f9 = 9.5f; public float f10 = 10.5f; public float f11 = 11.5f; public float f12 = 12.5f; public float f13 = 13.5f; public float f14 = 14.5f; public float f15 = 15.5f; public float f16 = 16.5f; public float f17 = 17.5f; public float f18 = 18.5f; public float f19 = 19.5f; public float f20 = 20.5f; public float f21 = 21.5f; public float f22 = 22.5f; public float f23 = 23.5f; public float f24 = 24.5f; public float f25 = 25.5f; public float f26 = 26.5f; public float f27 = 27.5f; public float f28 = 28.5f; public float f29 = 29.5f; public float f30 = 30.5f; public float f31 = 31.5f; public float f32 = 32.5f; public float f33 = 33.5f; public float f34 = 34.5f; public float f35 = 35.5f; public float f36 = 36.5f; public float f37 = 37.5f; public float f38 = 38.5f; public float f39 = 39.5f; public float f40 = 40.5f; public float f41 = 41.5f; public float f42 = 42.5f; public float f43 = 43.5f; public float f44 = 44.5f; public float f45 = 45.5f; public float f46 = 46.5f; public float f47 = 47.5f; public float f48 = 48.5f; public float f49 = 49.5f;
        public Vector3[] points = MakePoints();
        static Vector3[] MakePoints() { Vector3[] points = new Vector3[1000]; for (int i = 0; i < points.Length; ++i) points[i] = new Vector3(i, i * 0.5f, -i); return points; }
    }

    public class JsonBehaviour : MonoBehaviour { public int a = 1; public int b = 2; }
    public class JsonAsset : ScriptableObject { public int a; }
    public abstract class AbstractHolder { public int a; }

    // The calls as scripts make them; an exception is kept as "Type: message" in Error.
    public static class JsonCalls
    {
        public static string Error = "";

        public static string ToJson(object obj, bool pretty)
        {
            Error = "";
            try { return JsonUtility.ToJson(obj, pretty); }
            catch (Exception e) { Error = e.GetType().Name + ": " + e.Message; return null; }
        }

        public static object FromJson(string json, Type type)
        {
            Error = "";
            try { return JsonUtility.FromJson(json, type); }
            catch (Exception e) { Error = e.GetType().Name + ": " + e.Message; return null; }
        }

        public static void FromJsonOverwrite(string json, object target)
        {
            Error = "";
            try { JsonUtility.FromJsonOverwrite(json, target); }
            catch (Exception e) { Error = e.GetType().Name + ": " + e.Message; }
        }

        public static Inner GenericRead(string json) { return JsonUtility.FromJson<Inner>(json); }
        public static Type TypeOf(object o) { return o.GetType(); }
    }

    // Elements made while an array is read: each runs its own constructor, after the class's static
    // one; one that throws is logged and kept.
    [Serializable] public class Counted { public static int made; public static int seed; static Counted() { seed = 40; } public int order; public int fromStatic; public Counted() { order = ++made; fromStatic = seed + 2; } }
    [Serializable] public class ThrowsSecond { public static int made; public int value = 1; public ThrowsSecond() { if (++made == 2) throw new InvalidOperationException("second element"); } }
    public class MadeElements { public Counted[] counted; public ThrowsSecond[] risky; public string text; public int[] numbers = new int[] { 1 }; }

    // The records of the JSON benchmark's 1 MB document, read from script.
    [Serializable]
    public class JsonRecord { public string name; public Vector3 position; public int health; public bool active; public int[] tags; }
    public class JsonRecordFile { public JsonRecord[] records; }
    public static class JsonRecordReads
    {
        public static int Read(string json) { return JsonUtility.FromJson<JsonRecordFile>(json).records.Length; }
    }
}
