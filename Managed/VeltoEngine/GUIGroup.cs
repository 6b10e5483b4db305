using System.Collections.Generic;

namespace VeltoEngine
{
    // Groups and scroll views: clip regions the controls inside lay out in, a scroll view's moved
    // by its scroll position. Each Begin needs its End in the same OnGUI.
    public partial class GUI
    {
        static readonly int s_BeginGroupHash = "BeginGroup".GetHashCode();
        static readonly int s_ScrollViewHash = "scrollView".GetHashCode();
        // How far one notch of the wheel scrolls.
        const float kWheelStep = 20.0f;

        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.Temp(text), style); }
        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_BeginGroupHash, FocusType.Passive);
            if (Event.current.type == EventType.Repaint && (content != GUIContent.none || style != GUIStyle.none))
                style.Draw(position, content, id);
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
        }

        public static void EndGroup() { GUIClip.Pop(); }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, skin.horizontalScrollbar,
                skin.verticalScrollbar, skin.scrollView);
        }
        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
            bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                skin.horizontalScrollbar, skin.verticalScrollbar, skin.scrollView);
        }
        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
            GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar,
                verticalScrollbar, skin.scrollView);
        }
        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
            bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle horizontalScrollbar,
            GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                horizontalScrollbar, verticalScrollbar, skin.scrollView);
        }

        // The part of the position the content shows through, with room taken by the bars that are
        // needed. A bar is needed when the view does not fit (or always, when asked); one bar
        // narrows the room and may make the other needed too.
        internal static Rect ScrollViewClip(Rect position, Rect viewRect, bool alwaysShowHorizontal,
            bool alwaysShowVertical, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, out bool horizontal,
            out bool vertical)
        {
            float barHeight = horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
            float barWidth = verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
            horizontal = alwaysShowHorizontal || viewRect.width > position.width;
            vertical = alwaysShowVertical || viewRect.height > position.height;
            if (horizontal && !vertical)
                vertical = viewRect.height > position.height - barHeight;
            if (vertical && !horizontal)
                horizontal = viewRect.width > position.width - barWidth;
            Rect clip = position;
            if (horizontal)
                clip.height = Mathf.Max(0, clip.height - barHeight);
            if (vertical)
                clip.width = Mathf.Max(0, clip.width - barWidth);
            return clip;
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
            bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle horizontalScrollbar,
            GUIStyle verticalScrollbar, GUIStyle background)
        {
            int id = GUIUtility.GetControlID(s_ScrollViewHash, FocusType.Passive);
            Vector2 given = scrollPosition;
            bool horizontal, vertical;
            Rect clip = ScrollViewClip(position, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                horizontalScrollbar, verticalScrollbar, out horizontal, out vertical);
            Event current = Event.current;
            if (current.type == EventType.Repaint && background != GUIStyle.none)
                background.Draw(position, GUIContent.none, id);
            float maxX = Mathf.Max(0, viewRect.width - clip.width);
            float maxY = Mathf.Max(0, viewRect.height - clip.height);
            if (current.type == EventType.ScrollWheel && position.Contains(current.mousePosition))
            {
                scrollPosition.x += current.delta.x * kWheelStep;
                scrollPosition.y += current.delta.y * kWheelStep;
                current.Use();
            }
            if (horizontal)
            {
                Rect bar = new Rect(position.x, clip.yMax + horizontalScrollbar.margin.top, clip.width,
                    horizontalScrollbar.fixedHeight);
                scrollPosition.x = HorizontalScrollbar(bar, scrollPosition.x, Mathf.Min(clip.width, viewRect.width), 0,
                    viewRect.width, horizontalScrollbar);
            }
            else
            {
                scrollPosition.x = 0;
            }
            if (vertical)
            {
                Rect bar = new Rect(clip.xMax + verticalScrollbar.margin.left, position.y, verticalScrollbar.fixedWidth,
                    clip.height);
                scrollPosition.y = VerticalScrollbar(bar, scrollPosition.y, Mathf.Min(clip.height, viewRect.height), 0,
                    viewRect.height, verticalScrollbar);
            }
            else
            {
                scrollPosition.y = 0;
            }
            scrollPosition.x = Mathf.Clamp(scrollPosition.x, 0, maxX);
            scrollPosition.y = Mathf.Clamp(scrollPosition.y, 0, maxY);
            // The automatic layout knows the view's size only after its layout event: the scroll
            // position that event hands back is the one it was given.
            if (current.type == EventType.Layout)
                scrollPosition = given;
            GUIClip.Push(clip, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x), Mathf.Round(-scrollPosition.y - viewRect.y)),
                Vector2.zero, false);
            return scrollPosition;
        }

        public static void EndScrollView() { EndScrollView(true); }
        public static void EndScrollView(bool handleScrollWheel) { GUIClip.Pop(); }

        public static void DrawTexture(Rect position, Texture image) { DrawTexture(position, image, ScaleMode.StretchToFill, true, 0); }
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode) { DrawTexture(position, image, scaleMode, true, 0); }
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend)
        {
            DrawTexture(position, image, scaleMode, alphaBlend, 0);
        }
        // An image aspect of 0 takes the image's own.
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            if (image == null)
            {
                Debug.LogWarning("null texture passed to GUI.DrawTexture");
                return;
            }
            if (imageAspect == 0)
                imageAspect = image.height != 0 ? (float)image.width / image.height : 1;
            Rect screen, source;
            ScaledImageRects(position, scaleMode, imageAspect, out screen, out source);
            Material material = alphaBlend ? blendMaterial : blitMaterial;
            Graphics.DrawTexture(GUIClip.Unclip(screen), image, source, 0, 0, 0, 0, color, material);
        }

        // Where an image of the aspect lands in the position and which part of it shows.
        internal static void ScaledImageRects(Rect position, ScaleMode scaleMode, float imageAspect, out Rect screen,
            out Rect source)
        {
            float positionAspect = position.height != 0 ? position.width / position.height : 1;
            screen = position;
            source = new Rect(0, 0, 1, 1);
            switch (scaleMode)
            {
                case ScaleMode.ScaleToFit:
                    if (positionAspect > imageAspect)
                    {
                        float width = position.height * imageAspect;
                        screen = new Rect(position.x + (position.width - width) * 0.5f, position.y, width, position.height);
                    }
                    else
                    {
                        float height = position.width / imageAspect;
                        screen = new Rect(position.x, position.y + (position.height - height) * 0.5f, position.width, height);
                    }
                    break;
                case ScaleMode.ScaleAndCrop:
                    if (positionAspect > imageAspect)
                    {
                        float shown = imageAspect / positionAspect;
                        source = new Rect(0, (1 - shown) * 0.5f, 1, shown);
                    }
                    else
                    {
                        float shown = positionAspect / imageAspect;
                        source = new Rect((1 - shown) * 0.5f, 0, shown, 1);
                    }
                    break;
            }
        }

        public static Matrix4x4 matrix
        {
            get { return GUIClip.matrix; }
            set { GUIClip.matrix = value; }
        }
    }
}
