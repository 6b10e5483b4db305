using System.Globalization;
using VeltoEngine;

namespace TestScripts
{
    // Canvas, CanvasGroup and RectTransformUtility calls as a UI library makes them.
    public static class UIBindings
    {
        static string F(float value) { return value.ToString("0.####", CultureInfo.InvariantCulture); }

        public static string GridSize(Canvas canvas)
        {
            int before = canvas.sortingGridNormalizedSize;
            canvas.sortingGridNormalizedSize = 1;
            return before + "," + canvas.sortingGridNormalizedSize;
        }

        public static string CanvasValues(Canvas canvas)
        {
            canvas.sortingOrder = 40000;
            canvas.scaleFactor = 0f;
            canvas.planeDistance = 20f;
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            return canvas.sortingOrder + "," + F(canvas.scaleFactor) + "," + F(canvas.planeDistance) + ","
                + (int)canvas.renderMode + "," + canvas.isRootCanvas + "," + canvas.renderOrder;
        }

        public static string GroupValues(CanvasGroup group)
        {
            group.alpha = 1.7f;
            group.interactable = false;
            group.ignoreParentGroups = true;
            return F(group.alpha) + "," + group.interactable + "," + group.blocksRaycasts + "," + group.ignoreParentGroups;
        }

        public static string PixelAdjust(VeltoEngine.Transform element, Canvas canvas)
        {
            Vector2 point = RectTransformUtility.PixelAdjustPoint(Vector2.zero, element, canvas);
            return F(point.x) + "," + F(point.y);
        }

        public static string NullRect()
        {
            bool contains = RectTransformUtility.RectangleContainsScreenPoint(null, new Vector2(1f, 1f));
            Rect rect = RectTransformUtility.PixelAdjustRect(null, null);
            return contains + "," + F(rect.x) + "," + F(rect.y) + "," + F(rect.width) + "," + F(rect.height);
        }

        static int s_WillRender;
        static void CountWillRender() { s_WillRender++; }

        public static string SubscribeWillRender()
        {
            s_WillRender = 0;
            Canvas.willRenderCanvases += CountWillRender;
            return "subscribed";
        }

        public static string WillRenderCount()
        {
            Canvas.willRenderCanvases -= CountWillRender;
            return s_WillRender.ToString(CultureInfo.InvariantCulture);
        }

        public static string DestroyedCanvas(Canvas canvas)
        {
            try
            {
                canvas.scaleFactor = 2f;
                return "no exception";
            }
            catch (System.NullReferenceException)
            {
                return "null reference";
            }
        }
    }
}
