namespace VeltoEngine
{
    // Sliders and scrollbars: a thumb dragged along a track. A scrollbar's thumb is as long as the
    // part of the range it shows; a slider's has its style's fixed size.
    public partial class GUI
    {
        static readonly int s_SliderHash = "Slider".GetHashCode();
        static readonly int s_ScrollbarHash = "Scrollbar".GetHashCode();
        static readonly int s_RepeatButtonHash = "repeatButton".GetHashCode();

        // Where the pointer held the thumb, from the thumb's start, for the one thumb being dragged.
        static float s_DragOffset;
        // A step button pressed on a scrollbar steps this much of its range at each event.
        const float kScrollStep = 10.0f;

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalSlider(position, value, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb);
        }
        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue,
            GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Native, position);
            return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true, id);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalSlider(position, value, topValue, bottomValue, skin.verticalSlider, skin.verticalSliderThumb);
        }
        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue,
            GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Native, position);
            return Slider(position, value, 0, topValue, bottomValue, slider, thumb, false, id);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            return HorizontalScrollbar(position, value, size, leftValue, rightValue, skin.horizontalScrollbar);
        }
        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
            GUIStyle style)
        {
            return Scrollbar(position, value, size, leftValue, rightValue, style, skin.horizontalScrollbarThumb,
                skin.horizontalScrollbarLeftButton, skin.horizontalScrollbarRightButton, true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            return VerticalScrollbar(position, value, size, topValue, bottomValue, skin.verticalScrollbar);
        }
        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
            GUIStyle style)
        {
            return Scrollbar(position, value, size, topValue, bottomValue, style, skin.verticalScrollbarThumb,
                skin.verticalScrollbarUpButton, skin.verticalScrollbarDownButton, false);
        }

        // True while the pointer holds the button down on it (at every event of the hold).
        public static bool RepeatButton(Rect position, string text) { return RepeatButton(position, GUIContent.Temp(text), skin.button); }
        public static bool RepeatButton(Rect position, Texture image) { return RepeatButton(position, new GUIContent(image), skin.button); }
        public static bool RepeatButton(Rect position, GUIContent content) { return RepeatButton(position, content, skin.button); }
        public static bool RepeatButton(Rect position, string text, GUIStyle style) { return RepeatButton(position, GUIContent.Temp(text), style); }
        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Native, position);
            NoteTooltip(position, content);
            Event current = Event.current;
            switch (current.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(current.mousePosition))
                    {
                        GUIUtility.hotControl = id;
                        current.Use();
                        return true;
                    }
                    return false;
                case EventType.MouseUp:
                    ReleaseHotControl(id, current);
                    return false;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl == id)
                        current.Use();
                    return GUIUtility.hotControl == id && position.Contains(current.mousePosition);
                case EventType.Repaint:
                    style.Draw(position, content, id);
                    return GUIUtility.hotControl == id && position.Contains(current.mousePosition);
            }
            return false;
        }

        static float Scrollbar(Rect position, float value, float size, float start, float end, GUIStyle track,
            GUIStyle thumb, GUIStyle lessButton, GUIStyle moreButton, bool horizontal)
        {
            int id = GUIUtility.GetControlID(s_ScrollbarHash, FocusType.Passive, position);
            Rect less, more, middle;
            if (horizontal)
            {
                less = new Rect(position.x, position.y, lessButton.fixedWidth, position.height);
                more = new Rect(position.xMax - moreButton.fixedWidth, position.y, moreButton.fixedWidth, position.height);
                middle = new Rect(less.xMax, position.y, position.width - less.width - more.width, position.height);
            }
            else
            {
                less = new Rect(position.x, position.y, position.width, lessButton.fixedHeight);
                more = new Rect(position.x, position.yMax - moreButton.fixedHeight, position.width, moreButton.fixedHeight);
                middle = new Rect(position.x, less.yMax, position.width, position.height - less.height - more.height);
            }
            value = Slider(middle, value, size, start, end, track, thumb, horizontal, id);
            float step = start < end ? kScrollStep : -kScrollStep;
            if (less.width > 0 && less.height > 0 && RepeatButton(less, GUIContent.none, lessButton))
                value -= step;
            if (more.width > 0 && more.height > 0 && RepeatButton(more, GUIContent.none, moreButton))
                value += step;
            return ClampToRange(value, start, end - (start < end ? size : -size));
        }

        static float ClampToRange(float value, float a, float b)
        {
            return a < b ? Mathf.Clamp(value, a, b) : Mathf.Clamp(value, b, a);
        }

        // Where a style draws in a rect: a fixed width or height replaces the rect's, from its top left.
        static Rect DrawnRect(Rect position, GUIStyle style)
        {
            return new Rect(position.x, position.y, style.fixedWidth != 0 ? style.fixedWidth : position.width,
                style.fixedHeight != 0 ? style.fixedHeight : position.height);
        }

        // The thumb's rect along the track, as the track's style draws it, for the value: centred across
        // the track, so that a rect taller or wider than a fixed-size track keeps the thumb on it.
        internal static Rect ThumbRect(Rect track, float value, float size, float start, float end, GUIStyle thumb,
            bool horizontal)
        {
            float range = end - start;
            float length = horizontal ? track.width : track.height;
            float thumbLength;
            if (size != 0)
                thumbLength = range != 0 ? Mathf.Abs(size / range) * length : length;
            else
                thumbLength = horizontal ? thumb.fixedWidth : thumb.fixedHeight;
            float minimum = horizontal ? thumb.fixedWidth : thumb.fixedHeight;
            thumbLength = Mathf.Min(Mathf.Max(thumbLength, minimum, 1.0f), length);
            float travel = range - size * Mathf.Sign(range);
            float fraction = travel != 0 ? Mathf.Clamp01((value - start) / travel) : 0;
            float offset = fraction * (length - thumbLength);
            if (horizontal)
            {
                float height = thumb.fixedHeight != 0 ? thumb.fixedHeight : track.height;
                return new Rect(track.x + offset, track.y + (track.height - height) * 0.5f, thumbLength, height);
            }
            float width = thumb.fixedWidth != 0 ? thumb.fixedWidth : track.width;
            return new Rect(track.x + (track.width - width) * 0.5f, track.y + offset, width, thumbLength);
        }

        // The value whose thumb starts at the pointer less the drag offset.
        static float ValueAt(Rect track, Rect thumbRect, float pointer, float size, float start, float end, bool horizontal)
        {
            float length = horizontal ? track.width - thumbRect.width : track.height - thumbRect.height;
            float origin = horizontal ? track.x : track.y;
            float travel = (end - start) - size * Mathf.Sign(end - start);
            if (length <= 0)
                return start;
            return start + Mathf.Clamp01((pointer - s_DragOffset - origin) / length) * travel;
        }

        internal static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider,
            GUIStyle thumb, bool horizontal, int id)
        {
            value = ClampToRange(value, start, end - (start < end ? size : -size));
            Event current = Event.current;
            Rect track = DrawnRect(position, slider);
            Rect thumbRect = ThumbRect(track, value, size, start, end, thumb, horizontal);
            Vector2 mouse = current.mousePosition;
            float pointer = horizontal ? mouse.x : mouse.y;
            switch (current.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (!position.Contains(mouse))
                        break;
                    GUIUtility.hotControl = id;
                    current.Use();
                    if (thumbRect.Contains(mouse))
                    {
                        s_DragOffset = pointer - (horizontal ? thumbRect.x : thumbRect.y);
                        break;
                    }
                    // A press beside the thumb brings the thumb's middle under the pointer.
                    s_DragOffset = (horizontal ? thumbRect.width : thumbRect.height) * 0.5f;
                    value = ValueAt(track, thumbRect, pointer, size, start, end, horizontal);
                    changed = true;
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl != id)
                        break;
                    float dragged = ValueAt(track, thumbRect, pointer, size, start, end, horizontal);
                    current.Use();
                    if (dragged != value)
                    {
                        value = dragged;
                        changed = true;
                    }
                    break;
                case EventType.MouseUp:
                    ReleaseHotControl(id, current);
                    break;
                case EventType.Repaint:
                    slider.Draw(position, GUIContent.none, id);
                    thumb.Draw(thumbRect, GUIContent.none, id);
                    break;
            }
            return value;
        }
    }
}
