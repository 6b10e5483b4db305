namespace VeltoEngine
{
    // A gradient's colour key (the colour, then its time) and alpha key: the native keys' layouts.
    public struct GradientColorKey
    {
        public Color color;
        public float time;
        public GradientColorKey(Color col, float time) { color = col; this.time = time; }
    }

    public struct GradientAlphaKey
    {
        public float alpha;
        public float time;
        public GradientAlphaKey(float alpha, float time) { this.alpha = alpha; this.time = time; }
    }

    public sealed partial class Gradient
    {
        // The colour at a time, clamped to 0..1.
        public Color Evaluate(float time) { Color value; INTERNAL_CALL_Evaluate(time, out value); return value; }
    }

    public sealed partial class RectOffset
    {
        public RectOffset(int left, int right, int top, int bottom)
        {
            Init();
            this.left = left;
            this.right = right;
            this.top = top;
            this.bottom = bottom;
        }
        // The rectangle grown by the offsets, and shrunk by them.
        public Rect Add(Rect rect) { Rect value; INTERNAL_CALL_Add(ref rect, out value); return value; }
        public Rect Remove(Rect rect) { Rect value; INTERNAL_CALL_Remove(ref rect, out value); return value; }
    }

    public partial struct LayerMask
    {
        public static implicit operator int(LayerMask mask) { return mask.value; }
        public static implicit operator LayerMask(int value) { LayerMask mask; mask.value = value; return mask; }
        // The mask of the named layers; names that name no layer add nothing.
        public static int GetMask(params string[] layerNames)
        {
            if (layerNames == null)
                throw new System.ArgumentNullException("layerNames");
            int mask = 0;
            foreach (string name in layerNames)
            {
                int layer = NameToLayer(name);
                if (layer != -1)
                    mask |= 1 << layer;
            }
            return mask;
        }
    }
}
