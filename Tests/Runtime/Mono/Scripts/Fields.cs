using System;
using System.Collections.Generic;
using VeltoEngine;

// Script classes whose fields are stored with their components.
namespace FieldScripts
{
    public enum ByteKind : byte { First, Second, Third }
    public enum LongKind : long { First }

    [Serializable] public class Nested { public int number; public string label; }
    [Serializable] public class FloatHolder { public float value; }
    [Serializable] public class StringHolder { public string text; }
    [Serializable] public class SelfHolder { public int value; public SelfHolder next; }
    [Serializable] public class CycleA { public CycleB b; public int x; }
    [Serializable] public class CycleB { public CycleA a; }
    public class NotSerializable { public int value; }

    public class EveryKind : MonoBehaviour
    {
        public int integer;
        public bool flag;
        public char letter;
        public string text;
        public Vector3 position;
        public ByteKind kind;
        public Nested nested;
        public List<Nested> items;
        public VeltoEngine.Object reference;
        public AnimationCurve curve;
    }

    // One field of every kind the stored form knows, for readers of damaged data.
    public class AllKinds : MonoBehaviour
    {
        public bool flag; public char letter; public sbyte small; public byte unsignedSmall; public short half;
        public ushort unsignedHalf; public int integer; public uint unsignedInteger; public long wide;
        public ulong unsignedWide; public float single; public double precise; public string text;
        public Vector2 v2; public Vector3 v3; public Vector4 v4; public Rect rect; public Quaternion rotation;
        public Matrix4x4 matrix; public Bounds bounds; public Color color; public Color32 color32; public LayerMask mask;
        public ByteKind kind; public Nested nested; public VeltoEngine.Object reference;
        public AnimationCurve curve; public Gradient gradient; public RectOffset offset;
        public int[] numbers; public short[] shorts; public string[] texts; public Vector3[] points;
        public VeltoEngine.Object[] references; public List<Nested> items; public Nested[] nestedArray;
        public List<Vector2> list2; public AnimationCurve[] curves;
    }

    public class TwoBools : MonoBehaviour { public bool first; public bool second; }
    public class OneBool : MonoBehaviour { public bool flag; }
    public class OneChar : MonoBehaviour { public char letter; }
    public class ByteArray : MonoBehaviour { public byte[] bytes; }
    public class ShortsThenInt : MonoBehaviour { public short[] shorts; public int after; }
    public class NullDefaults : MonoBehaviour { public string text; public int[] numbers; public List<Vector2> points; }
    public class KindEnum : MonoBehaviour { public ByteKind kind; }
    public class WideEnum : MonoBehaviour { public LongKind kind; public int after; }

    public class Rules : MonoBehaviour
    {
        public int shown;
        private int hidden = 0;
        [SerializeField] private int marked = 0;
        public readonly int fixedValue;
        public static int shared;
        [NonSerialized] public int skipped;
        public Action callback;
        public NotSerializable plain;
        public int Hidden() { return hidden + marked + fixedValue; }
    }
    [SerializePrivateVariables] public class PrivateAll : MonoBehaviour { private int first = 0; private float second = 0; public float Sum() { return first + second; } }
    public class SelfTyped : MonoBehaviour { public SelfHolder holder; public SelfTyped other; }
    public class BaseScript : MonoBehaviour { public int baseField; }
    public class DerivedScript : BaseScript { public int derivedField; }
    public class Cycle : MonoBehaviour { public CycleA start; }
    public class CycleInList : MonoBehaviour { public List<CycleA> starts; }

    public class CallbackExample : MonoBehaviour, ISerializationCallbackReceiver
    {
        public int number;
        public FloatHolder holder;
        public List<StringHolder> list;
        public static int before;
        public static int after;
        public void OnBeforeSerialize() { before++; }
        public void OnAfterDeserialize() { after++; }
    }

    public class Mirrored : MonoBehaviour { public Gradient gradient; public AnimationCurve curve; public RectOffset offset; }
    public class References : MonoBehaviour { public VeltoEngine.Object target; public VeltoEngine.Object[] targets; public Nested plain; }
    public class TransformReferences : MonoBehaviour { public VeltoEngine.Transform target; public VeltoEngine.Transform[] targets; public int after; }
    public class NoFields : MonoBehaviour { }
    public class AssetScript : MonoBehaviour { public int value; }
    public class AssetTarget : MonoBehaviour { public VeltoEngine.Object target; }
    public class StoredInt : MonoBehaviour { public int value; public int kept; }
    public class ReadAsFloat : MonoBehaviour { public float value; public int kept; public int missing; }

    // Twenty fields of mixed kinds.
    public class Mixed : MonoBehaviour
    {
        public int a0, a1, a2, a3; public float f0, f1, f2, f3; public bool b0, b1;
        public Vector3 p0, p1; public Quaternion q0; public Color c0; public string s0, s1;
        public short h0, h1; public double d0; public long l0;
    }
}
