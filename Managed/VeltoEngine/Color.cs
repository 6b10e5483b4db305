using System;
using System.Globalization;

namespace VeltoEngine
{
    public partial struct Color : IEquatable<Color>
    {
        public Color(float r, float g, float b) { this.r = r; this.g = g; this.b = b; a = 1f; }

        public static Color red { get { return new Color(1f, 0f, 0f, 1f); } }
        public static Color green { get { return new Color(0f, 1f, 0f, 1f); } }
        public static Color blue { get { return new Color(0f, 0f, 1f, 1f); } }
        public static Color white { get { return new Color(1f, 1f, 1f, 1f); } }
        public static Color black { get { return new Color(0f, 0f, 0f, 1f); } }
        public static Color yellow { get { return new Color(1f, 0.921568632f, 0.0156862754f, 1f); } }
        public static Color cyan { get { return new Color(0f, 1f, 1f, 1f); } }
        public static Color magenta { get { return new Color(1f, 0f, 1f, 1f); } }
        public static Color gray { get { return new Color(0.5f, 0.5f, 0.5f, 1f); } }
        public static Color grey { get { return gray; } }
        public static Color clear { get { return new Color(0f, 0f, 0f, 0f); } }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return r;
                    case 1: return g;
                    case 2: return b;
                    case 3: return a;
                    default: throw new IndexOutOfRangeException("Invalid Color index!");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: r = value; break;
                    case 1: g = value; break;
                    case 2: b = value; break;
                    case 3: a = value; break;
                    default: throw new IndexOutOfRangeException("Invalid Color index!");
                }
            }
        }

        public float grayscale { get { return 0.299f * r + 0.587f * g + 0.114f * b; } }
        public float maxColorComponent { get { return Mathf.Max(Mathf.Max(r, g), b); } }
        // The colour space conversions are the engine's; alpha is not converted.
        public Color linear
        {
            get { return new Color(Mathf.GammaToLinearSpace(r), Mathf.GammaToLinearSpace(g), Mathf.GammaToLinearSpace(b), a); }
        }
        public Color gamma
        {
            get { return new Color(Mathf.LinearToGammaSpace(r), Mathf.LinearToGammaSpace(g), Mathf.LinearToGammaSpace(b), a); }
        }

        public static Color operator +(Color x, Color y) { return new Color(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); }
        public static Color operator -(Color x, Color y) { return new Color(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); }
        public static Color operator *(Color x, Color y) { return new Color(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a); }
        public static Color operator *(Color x, float d) { return new Color(x.r * d, x.g * d, x.b * d, x.a * d); }
        public static Color operator *(float d, Color x) { return new Color(x.r * d, x.g * d, x.b * d, x.a * d); }
        public static Color operator /(Color x, float d) { return new Color(x.r / d, x.g / d, x.b / d, x.a / d); }
        public static bool operator ==(Color x, Color y) { return (Vector4)x == (Vector4)y; }
        public static bool operator !=(Color x, Color y) { return !(x == y); }
        public static implicit operator Vector4(Color c) { return new Vector4(c.r, c.g, c.b, c.a); }
        public static implicit operator Color(Vector4 v) { return new Color(v.x, v.y, v.z, v.w); }

        public static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf.Clamp01(t)); }
        public static Color LerpUnclamped(Color x, Color y, float t)
        {
            return new Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t);
        }

        public bool Equals(Color other) { return r.Equals(other.r) && g.Equals(other.g) && b.Equals(other.b) && a.Equals(other.a); }
        public override bool Equals(object other) { return other is Color && Equals((Color)other); }
        public override int GetHashCode() { return ((Vector4)this).GetHashCode(); }
        public override string ToString() { return ToString("F3"); }
        public string ToString(string format)
        {
            CultureInfo invariant = CultureInfo.InvariantCulture;
            return "RGBA(" + r.ToString(format, invariant) + ", " + g.ToString(format, invariant) + ", " + b.ToString(format, invariant)
                + ", " + a.ToString(format, invariant) + ")";
        }
    }

    // A colour of four bytes; converting from a colour clamps each channel to 0..1 and truncates.
    public partial struct Color32
    {
        public Color32(byte r, byte g, byte b, byte a) { this.r = r; this.g = g; this.b = b; this.a = a; }

        static byte ToByte(float channel) { return (byte)(Mathf.Clamp01(channel) * 255f); }
        public static implicit operator Color32(Color c) { return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }
        public static implicit operator Color(Color32 c) { return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f); }

        public static Color32 Lerp(Color32 x, Color32 y, float t) { return LerpUnclamped(x, y, Mathf.Clamp01(t)); }
        public static Color32 LerpUnclamped(Color32 x, Color32 y, float t)
        {
            return new Color32((byte)(x.r + (y.r - x.r) * t), (byte)(x.g + (y.g - x.g) * t), (byte)(x.b + (y.b - x.b) * t),
                (byte)(x.a + (y.a - x.a) * t));
        }

        public override string ToString() { return "RGBA(" + r + ", " + g + ", " + b + ", " + a + ")"; }
    }
}
