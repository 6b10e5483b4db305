namespace VeltoEngine
{
    // The fields of a rect transform that a layout component drives (bit mask).
    public enum DrivenTransformProperties { None = 0, All = -1 }

    // The transform of user-interface objects: a rectangle placed by anchors, an anchored
    // position, a size delta and a pivot.
    public sealed partial class RectTransform : Transform
    {
        public Rect rect { get { Rect value; INTERNAL_get_rect(out value); return value; } }
        public Vector2 anchorMin
        {
            get { Vector2 value; INTERNAL_get_anchorMin(out value); return value; }
            set { INTERNAL_set_anchorMin(ref value); }
        }
        public Vector2 anchorMax
        {
            get { Vector2 value; INTERNAL_get_anchorMax(out value); return value; }
            set { INTERNAL_set_anchorMax(ref value); }
        }
        public Vector2 anchoredPosition
        {
            get { Vector2 value; INTERNAL_get_anchoredPosition(out value); return value; }
            set { INTERNAL_set_anchoredPosition(ref value); }
        }
        public Vector2 sizeDelta
        {
            get { Vector2 value; INTERNAL_get_sizeDelta(out value); return value; }
            set { INTERNAL_set_sizeDelta(ref value); }
        }
        public Vector2 pivot
        {
            get { Vector2 value; INTERNAL_get_pivot(out value); return value; }
            set { INTERNAL_set_pivot(ref value); }
        }

        // The engine asks layout components to apply their driven values again.
        static void SendReapplyDrivenProperties(RectTransform driven) { }
    }
}
