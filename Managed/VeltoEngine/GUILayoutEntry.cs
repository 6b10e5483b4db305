using System.Collections.Generic;

namespace VeltoEngine
{
    // One laid-out thing: its size limits, whether it takes spare room, its margins, and the rect
    // the layout pass gave it. The layout event builds the entries; the events after it read them.
    internal class GUILayoutEntry
    {
        internal float minWidth, maxWidth, minHeight, maxHeight;
        internal Rect rect = new Rect(0, 0, 0, 0);
        internal bool stretchWidth, stretchHeight;
        // Limits an option set, which stretching does not pass.
        internal float widthLimit = float.MaxValue, heightLimit = float.MaxValue;
        internal int marginLeft, marginRight, marginTop, marginBottom;
        internal GUIStyle style;
        // A word-wrapped text takes the height its width needs.
        internal GUIContent wrappedContent;

        internal GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            SetStyle(style);
        }

        internal GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
            GUILayoutOption[] options)
            : this(minWidth, maxWidth, minHeight, maxHeight, style)
        {
            ApplyOptions(options);
        }

        internal void SetStyle(GUIStyle value)
        {
            style = value ?? GUIStyle.none;
            RectOffset margin = style.margin;
            marginLeft = margin.left;
            marginRight = margin.right;
            marginTop = margin.top;
            marginBottom = margin.bottom;
            stretchWidth = style.fixedWidth == 0 && style.stretchWidth;
            stretchHeight = style.fixedHeight == 0 && style.stretchHeight;
        }

        internal virtual void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                    case GUILayoutOption.Type.fixedWidth:
                        minWidth = maxWidth = widthLimit = option.value;
                        stretchWidth = false;
                        break;
                    case GUILayoutOption.Type.fixedHeight:
                        minHeight = maxHeight = heightLimit = option.value;
                        stretchHeight = false;
                        break;
                    case GUILayoutOption.Type.minWidth:
                        minWidth = option.value;
                        maxWidth = Mathf.Max(maxWidth, minWidth);
                        widthLimit = Mathf.Max(widthLimit, minWidth);
                        break;
                    case GUILayoutOption.Type.maxWidth:
                        maxWidth = widthLimit = option.value;
                        minWidth = Mathf.Min(minWidth, maxWidth);
                        break;
                    case GUILayoutOption.Type.minHeight:
                        minHeight = option.value;
                        maxHeight = Mathf.Max(maxHeight, minHeight);
                        heightLimit = Mathf.Max(heightLimit, minHeight);
                        break;
                    case GUILayoutOption.Type.maxHeight:
                        maxHeight = heightLimit = option.value;
                        minHeight = Mathf.Min(minHeight, maxHeight);
                        break;
                    case GUILayoutOption.Type.stretchWidth:
                        stretchWidth = option.value != 0;
                        break;
                    case GUILayoutOption.Type.stretchHeight:
                        stretchHeight = option.value != 0;
                        break;
                }
            }
        }

        internal virtual void CalcWidth() { }
        internal virtual void CalcHeight()
        {
            if (wrappedContent != null && rect.width > 0)
            {
                float height = style.CalcHeight(wrappedContent, rect.width);
                minHeight = maxHeight = Mathf.Min(height, heightLimit);
            }
        }
        internal virtual void SetHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }
        internal virtual void SetVertical(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        internal int LeadingMargin(bool alongWidth) { return alongWidth ? marginLeft : marginTop; }
        internal int TrailingMargin(bool alongWidth) { return alongWidth ? marginRight : marginBottom; }
        internal void Place(bool alongWidth, float start, float size)
        {
            if (alongWidth)
                SetHorizontal(start, size);
            else
                SetVertical(start, size);
        }

        public override string ToString()
        {
            return GetType().Name + " " + rect + " w " + minWidth + "-" + maxWidth + " h " + minHeight + "-" + maxHeight;
        }
    }

    // Entries side by side or one above the other. Neighbours are kept apart by the larger of
    // their facing margins; at the group's edges the larger of the
    // group's padding and the child's margin applies.
    internal class GUILayoutGroup : GUILayoutEntry
    {
        internal readonly List<GUILayoutEntry> entries = new List<GUILayoutEntry>();
        internal bool isVertical = true;
        internal int paddingLeft, paddingRight, paddingTop, paddingBottom;
        // An area or a window: laid out on its own rect, taking no room in the group it sits in.
        internal bool placedOnItsOwn;
        int m_Cursor;

        public GUILayoutGroup() : base(0, 0, 0, 0, GUIStyle.none) { }

        internal void SetGroupStyle(GUIStyle value)
        {
            SetStyle(value);
            RectOffset padding = style.padding;
            paddingLeft = padding.left;
            paddingRight = padding.right;
            paddingTop = padding.top;
            paddingBottom = padding.bottom;
            // A plain group takes the size of what it holds; stretching comes from its content.
            stretchWidth = stretchHeight = false;
        }

        GUILayoutOption[] m_Options;
        internal GUILayoutOption[] Options { get { return m_Options; } }
        internal void SetOptions(GUILayoutOption[] options)
        {
            m_Options = options;
            ApplyOptions(options);
        }

        internal void Add(GUILayoutEntry entry) { entries.Add(entry); }
        internal void ResetCursor() { m_Cursor = 0; }

        // The entry the next control of this event stands for, or null when the events differ.
        internal GUILayoutEntry GetNext()
        {
            if (m_Cursor >= entries.Count)
                return null;
            return entries[m_Cursor++];
        }

        // The entry the cursor passed last, for GetLastRect.
        internal GUILayoutEntry Last() { return m_Cursor > 0 ? entries[m_Cursor - 1] : null; }

        static float Edge(int padding, int margin) { return Mathf.Max(padding, margin); }

        // The entries that take room in the group: all of them unless an area or a window sits in
        // it, so the usual group is laid out from its own list without a copy every layout.
        List<GUILayoutEntry> Laid()
        {
            int first = 0;
            while (first < entries.Count && !IsPlacedOnItsOwn(entries[first]))
                ++first;
            if (first == entries.Count)
                return entries;
            List<GUILayoutEntry> laid = new List<GUILayoutEntry>(entries.Count);
            foreach (GUILayoutEntry entry in entries)
            {
                if (!IsPlacedOnItsOwn(entry))
                    laid.Add(entry);
            }
            return laid;
        }

        static bool IsPlacedOnItsOwn(GUILayoutEntry entry)
        {
            GUILayoutGroup group = entry as GUILayoutGroup;
            return group != null && group.placedOnItsOwn;
        }

        // The room one direction of the group needs around and between its children.
        float Gaps(List<GUILayoutEntry> laid, bool alongWidth)
        {
            if (laid.Count == 0)
                return LeadingPadding(alongWidth) + TrailingPadding(alongWidth);
            float gaps = Edge(LeadingPadding(alongWidth), laid[0].LeadingMargin(alongWidth))
                + Edge(TrailingPadding(alongWidth), laid[laid.Count - 1].TrailingMargin(alongWidth));
            for (int i = 1; i < laid.Count; ++i)
                gaps += Mathf.Max(laid[i - 1].TrailingMargin(alongWidth), laid[i].LeadingMargin(alongWidth));
            return gaps;
        }

        // What the children need across the group's width: its minimum, preferred size and
        // whether any of them stretches.
        internal void MeasureWidth(out float min, out float max, out bool stretch)
        {
            List<GUILayoutEntry> laid = Laid();
            foreach (GUILayoutEntry entry in laid)
                entry.CalcWidth();
            Measure(laid, true, out min, out max, out stretch);
        }

        internal void MeasureHeight(out float min, out float max, out bool stretch)
        {
            List<GUILayoutEntry> laid = Laid();
            foreach (GUILayoutEntry entry in laid)
                entry.CalcHeight();
            Measure(laid, false, out min, out max, out stretch);
        }

        void Measure(List<GUILayoutEntry> laid, bool alongWidth, out float min, out float max, out bool stretch)
        {
            min = max = 0;
            stretch = false;
            if (isVertical == alongWidth)
            {
                // Across the group: the widest child with its edges.
                foreach (GUILayoutEntry entry in laid)
                {
                    float edges = Edge(LeadingPadding(alongWidth), entry.LeadingMargin(alongWidth))
                        + Edge(TrailingPadding(alongWidth), entry.TrailingMargin(alongWidth));
                    min = Mathf.Max(min, (alongWidth ? entry.minWidth : entry.minHeight) + edges);
                    max = Mathf.Max(max, (alongWidth ? entry.maxWidth : entry.maxHeight) + edges);
                    stretch |= alongWidth ? entry.stretchWidth : entry.stretchHeight;
                }
                if (laid.Count == 0)
                    min = max = LeadingPadding(alongWidth) + TrailingPadding(alongWidth);
                return;
            }
            min = max = Gaps(laid, alongWidth);
            foreach (GUILayoutEntry entry in laid)
            {
                min += alongWidth ? entry.minWidth : entry.minHeight;
                max += alongWidth ? entry.maxWidth : entry.maxHeight;
                stretch |= alongWidth ? entry.stretchWidth : entry.stretchHeight;
            }
        }

        internal override void CalcWidth()
        {
            float min, max;
            bool stretch;
            MeasureWidth(out min, out max, out stretch);
            minWidth = min;
            maxWidth = max;
            stretchWidth = stretch;
            ApplyOptions(m_Options);
        }

        internal override void CalcHeight()
        {
            float min, max;
            bool stretch;
            MeasureHeight(out min, out max, out stretch);
            minHeight = min;
            maxHeight = max;
            stretchHeight = stretch;
            ApplyOptions(m_Options);
        }

        // Sizes along the group's direction: each child between its minimum and its preferred
        // (maximum) size as the room allows, and room left over shared by the children that stretch.
        static readonly float[] s_NoSizes = new float[0];
        static float[] Distribute(List<GUILayoutEntry> laid, float room, bool alongWidth)
        {
            if (laid.Count == 0)
                return s_NoSizes;
            float[] sizes = new float[laid.Count];
            float sumMin = 0, sumMax = 0;
            int stretchers = 0;
            foreach (GUILayoutEntry entry in laid)
            {
                sumMin += alongWidth ? entry.minWidth : entry.minHeight;
                sumMax += alongWidth ? entry.maxWidth : entry.maxHeight;
                if (alongWidth ? entry.stretchWidth : entry.stretchHeight)
                    ++stretchers;
            }
            float t = sumMax > sumMin ? Mathf.Clamp01((room - sumMin) / (sumMax - sumMin)) : 1;
            float used = 0;
            for (int i = 0; i < laid.Count; ++i)
            {
                GUILayoutEntry entry = laid[i];
                float min = alongWidth ? entry.minWidth : entry.minHeight;
                float max = alongWidth ? entry.maxWidth : entry.maxHeight;
                sizes[i] = min + (max - min) * t;
                used += sizes[i];
            }
            float spare = room - used;
            // Stretchers at their limit give their share back to the others, until none is left.
            while (spare > 0.001f && stretchers > 0)
            {
                float share = spare / stretchers;
                spare = 0;
                int growing = 0;
                for (int i = 0; i < laid.Count; ++i)
                {
                    GUILayoutEntry entry = laid[i];
                    if (!(alongWidth ? entry.stretchWidth : entry.stretchHeight))
                        continue;
                    float limit = alongWidth ? entry.widthLimit : entry.heightLimit;
                    if (sizes[i] >= limit)
                        continue;
                    float grown = Mathf.Min(sizes[i] + share, limit);
                    spare += share - (grown - sizes[i]);
                    sizes[i] = grown;
                    if (grown < limit)
                        ++growing;
                }
                stretchers = growing;
            }
            return sizes;
        }

        // The size across the group's direction: the whole room for a child that stretches, else
        // its preferred size, never below its minimum.
        static float Across(GUILayoutEntry entry, float room, bool alongWidth)
        {
            float min = alongWidth ? entry.minWidth : entry.minHeight;
            float max = alongWidth ? entry.maxWidth : entry.maxHeight;
            bool stretch = alongWidth ? entry.stretchWidth : entry.stretchHeight;
            float limit = alongWidth ? entry.widthLimit : entry.heightLimit;
            float size = stretch ? Mathf.Min(room, limit) : Mathf.Min(room, max);
            return Mathf.Max(size, min);
        }

        internal override void SetHorizontal(float x, float width)
        {
            base.SetHorizontal(x, width);
            LayChildren(true, x, width);
        }

        internal override void SetVertical(float y, float height)
        {
            base.SetVertical(y, height);
            LayChildren(false, y, height);
        }

        int LeadingPadding(bool alongWidth) { return alongWidth ? paddingLeft : paddingTop; }
        int TrailingPadding(bool alongWidth) { return alongWidth ? paddingRight : paddingBottom; }

        // Places the children along one direction: one after the other along the group's own
        // direction, each on the whole room across it.
        void LayChildren(bool alongWidth, float start, float size)
        {
            List<GUILayoutEntry> laid = Laid();
            if (isVertical == alongWidth)
            {
                foreach (GUILayoutEntry entry in laid)
                {
                    float lead = Edge(LeadingPadding(alongWidth), entry.LeadingMargin(alongWidth));
                    float room = size - lead - Edge(TrailingPadding(alongWidth), entry.TrailingMargin(alongWidth));
                    entry.Place(alongWidth, start + lead, Across(entry, room, alongWidth));
                }
                return;
            }
            float[] sizes = Distribute(laid, size - Gaps(laid, alongWidth), alongWidth);
            float cursor = start;
            for (int i = 0; i < laid.Count; ++i)
            {
                GUILayoutEntry entry = laid[i];
                cursor += i == 0 ? Edge(LeadingPadding(alongWidth), entry.LeadingMargin(alongWidth))
                                 : Mathf.Max(laid[i - 1].TrailingMargin(alongWidth), entry.LeadingMargin(alongWidth));
                entry.Place(alongWidth, cursor, sizes[i]);
                cursor += sizes[i];
            }
        }

        // Lays the group out on its own rect: widths first, for the heights of wrapped text.
        internal void LayoutOn(Rect position)
        {
            CalcWidth();
            SetHorizontal(position.x, position.width);
            CalcHeight();
            SetVertical(position.y, position.height);
        }
    }

    // A scroll view: in the group it sits in, an entry that stretches both ways; inside, a vertical
    // group laid out as large as its content needs and never smaller than the view.
    internal sealed class GUIScrollGroup : GUILayoutGroup
    {
        internal bool alwaysShowHorizontal, alwaysShowVertical;
        internal GUIStyle horizontalScrollbar, verticalScrollbar;
        internal float contentMinWidth, contentMaxWidth;
        // The content's rect, from the view's corner.
        internal Rect viewRect;

        internal override void CalcWidth()
        {
            float max;
            bool stretch;
            MeasureWidth(out contentMinWidth, out max, out stretch);
            contentMaxWidth = max;
            minWidth = 0;
            maxWidth = max + verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
            stretchWidth = true;
            ApplyOptions(Options);
        }

        internal override void SetHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
            viewRect.width = Mathf.Max(contentMinWidth, Mathf.Min(width, contentMaxWidth));
            LayContentAcross(Mathf.Max(contentMinWidth, width));
        }

        // The content from the view's corner; the entry's own rect stays where the group put it.
        void LayContentAcross(float width)
        {
            Rect saved = rect;
            base.SetHorizontal(0, width);
            rect.x = saved.x;
            rect.width = saved.width;
        }

        internal override void CalcHeight()
        {
            float min, max;
            bool stretch;
            MeasureHeight(out min, out max, out stretch);
            viewRect.height = max;
            minHeight = 0;
            maxHeight = max + horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
            stretchHeight = true;
            ApplyOptions(Options);
        }

        internal override void SetVertical(float y, float height)
        {
            float x = rect.x, width = rect.width;
            bool horizontal, vertical;
            Rect clip = GUI.ScrollViewClip(new Rect(x, y, width, height), new Rect(0, 0, viewRect.width, viewRect.height),
                alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, out horizontal,
                out vertical);
            if (vertical)
            {
                // The bar takes room from the content's width: lay it across again, then measure anew.
                float across = Mathf.Max(contentMinWidth, clip.width);
                LayContentAcross(across);
                viewRect.width = across;
                float min, max;
                bool stretch;
                MeasureHeight(out min, out max, out stretch);
                viewRect.height = max;
            }
            rect.x = x;
            rect.width = width;
            float content = Mathf.Max(viewRect.height, clip.height);
            base.SetVertical(0, content);
            viewRect.height = content;
            rect.y = y;
            rect.height = height;
        }
    }
}
