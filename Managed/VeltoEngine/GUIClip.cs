namespace VeltoEngine
{
    // The GUI's clip regions: scripts may push their own (balanced within one OnGUI).
    public sealed partial class GUIClip
    {
        public static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
        {
            INTERNAL_CALL_Push(ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }

        public static Rect topmostRect { get { Rect value; INTERNAL_get_topmostRect(out value); return value; } }
        public static Rect visibleRect { get { Rect value; INTERNAL_get_visibleRect(out value); return value; } }

        public static Rect GetTopRect() { Rect value; INTERNAL_CALL_GetTopRect(out value); return value; }

        public static Vector2 Clip(Vector2 absolutePos)
        {
            Vector2 value;
            INTERNAL_CALL_Clip_Vector2(ref absolutePos, out value);
            return value;
        }

        public static Vector2 Unclip(Vector2 pos)
        {
            Vector2 value;
            INTERNAL_CALL_Unclip_Vector2(ref pos, out value);
            return value;
        }

        public static Rect Clip(Rect absoluteRect)
        {
            Rect value;
            INTERNAL_CALL_Internal_Clip_Rect(ref absoluteRect, out value);
            return value;
        }

        public static Rect Unclip(Rect rect)
        {
            Rect value;
            INTERNAL_CALL_Unclip_Rect(ref rect, out value);
            return value;
        }

        public static Matrix4x4 matrix
        {
            get { Matrix4x4 value; INTERNAL_CALL_GetMatrix(out value); return value; }
            set { INTERNAL_CALL_SetMatrix(ref value); }
        }

        public static Vector2 absoluteMousePosition
        {
            get { Vector2 value; Internal_GetAbsoluteMousePosition(out value); return value; }
        }
    }
}
