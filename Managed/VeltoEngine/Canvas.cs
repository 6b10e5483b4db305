namespace VeltoEngine
{
    // Where a canvas draws: over the screen after the cameras, in front of a camera, or in the world.
    public enum RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 }

    // The root of a tree of UI elements: it collects the canvas renderers below it, batches them and
    // draws them.
    public sealed partial class Canvas : Behaviour
    {
        public delegate void WillRenderCanvases();

        // Raised once a frame before the canvases build their batches, so UI code can still change
        // meshes for this frame.
        public static event WillRenderCanvases willRenderCanvases;

        public Rect pixelRect { get { Rect value; INTERNAL_get_pixelRect(out value); return value; } }

        // Called by the engine before every canvas build.
        static void SendWillRenderCanvases()
        {
            if (willRenderCanvases != null)
                willRenderCanvases();
        }

        public static void ForceUpdateCanvases()
        {
            SendWillRenderCanvases();
        }
    }

    // Fades and gates a branch of the UI.
    public sealed partial class CanvasGroup : Behaviour
    {
        // Whether the group lets raycasts through; scripts combine it with the groups above.
        public bool IsRaycastLocationValid(Vector2 sp, Camera eventCamera)
        {
            return blocksRaycasts;
        }
    }

    // Hit tests and pixel snapping of UI rectangles.
    public sealed partial class RectTransformUtility
    {
        RectTransformUtility() { }

        public static bool RectangleContainsScreenPoint(RectTransform rect, Vector2 screenPoint)
        {
            return RectangleContainsScreenPoint(rect, screenPoint, null);
        }

        public static bool RectangleContainsScreenPoint(RectTransform rect, Vector2 screenPoint, Camera cam)
        {
            return INTERNAL_CALL_RectangleContainsScreenPoint(rect, ref screenPoint, cam);
        }

        public static Vector2 PixelAdjustPoint(Vector2 point, Transform elementTransform, Canvas canvas)
        {
            Vector2 value;
            INTERNAL_CALL_PixelAdjustPoint(ref point, elementTransform, canvas, out value);
            return value;
        }

        public static Rect PixelAdjustRect(RectTransform rectTransform, Canvas canvas)
        {
            Rect value;
            INTERNAL_CALL_PixelAdjustRect(rectTransform, canvas, out value);
            return value;
        }
    }
}
