namespace VeltoEngine
{
    // Screen-space GUI components, drawn by the camera's GUI layer.
    public partial class GUIElement : Behaviour
    {
        public bool HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(ref screenPosition, null); }
        public bool HitTest(Vector3 screenPosition, Camera camera) { return INTERNAL_CALL_HitTest(ref screenPosition, camera); }
        public Rect GetScreenRect(Camera camera) { Rect value; INTERNAL_CALL_GetScreenRect(camera, out value); return value; }
        public Rect GetScreenRect() { return GetScreenRect(null); }
    }

    public sealed partial class GUITexture : GUIElement
    {
        public Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }
        public Rect pixelInset
        {
            get { Rect value; INTERNAL_get_pixelInset(out value); return value; }
            set { INTERNAL_set_pixelInset(ref value); }
        }
    }

    public sealed partial class GUILayer : Behaviour
    {
        public GUIElement HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(ref screenPosition); }
    }
}
