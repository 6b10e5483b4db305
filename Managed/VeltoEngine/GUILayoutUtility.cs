using System.Collections.Generic;

namespace VeltoEngine
{
    // The automatic layout. Each OnGUI and each window keeps the entries of its last layout event:
    // the layout event builds them and lays them out, and every event after it hands its controls
    // the rects in the same order.
    public partial class GUILayoutUtility
    {
        internal sealed class LayoutCache
        {
            internal GUILayoutGroup topLevel = new GUILayoutGroup();
            internal readonly Stack<GUILayoutGroup> groups = new Stack<GUILayoutGroup>();
            // Said once per layout: the events after it asked for more controls than it had.
            internal bool reportedMismatch;
        }

        static readonly Dictionary<int, LayoutCache> s_StoredLayouts = new Dictionary<int, LayoutCache>();
        static readonly Dictionary<int, LayoutCache> s_StoredWindows = new Dictionary<int, LayoutCache>();
        internal static LayoutCache current = new LayoutCache();
        // What the layout event hands out: it only collects.
        static readonly Rect kDummyRect = new Rect(0, 0, 1, 1);
        static GUILayoutEntry s_LastEntry;

        static LayoutCache Select(Dictionary<int, LayoutCache> stored, int id)
        {
            LayoutCache cache;
            if (!stored.TryGetValue(id, out cache))
            {
                cache = new LayoutCache();
                stored[id] = cache;
            }
            return cache;
        }

        // Native code calls this as a behaviour that ran OnGUI is destroyed: its layout goes with it.
        internal static void Forget(int instanceID)
        {
            s_StoredLayouts.Remove(instanceID);
        }

        // How many behaviours' layouts are kept.
        internal static int storedLayoutCount { get { return s_StoredLayouts.Count; } }

        static void Restart(GUILayoutGroup topLevel)
        {
            current.groups.Clear();
            if (Event.current.type == EventType.Layout)
            {
                current.topLevel = topLevel;
                current.reportedMismatch = false;
            }
            else
            {
                current.topLevel.ResetCursor();
            }
            current.groups.Push(current.topLevel);
            s_LastEntry = null;
        }

        // The begin and end of an OnGUI that uses the layout, laid out on the whole screen.
        internal static void Begin(int instanceID)
        {
            current = Select(s_StoredLayouts, instanceID);
            // Only the layout event builds a new top level; the events after it walk the stored one.
            Restart(Event.current.type == EventType.Layout ? new GUILayoutGroup() : null);
        }

        internal static void End()
        {
            if (Event.current.type != EventType.Layout)
                return;
            // Said at the layout event only, not at every event of the frame.
            if (current.groups.Count != 1)
            {
                Debug.LogError("GUILayout: " + (current.groups.Count - 1)
                    + " layout group(s) were begun and not ended in this OnGUI.");
            }
            current.topLevel.LayoutOn(new Rect(0, 0, Screen.width, Screen.height));
        }

        // A window's function runs between these: its layout is its own, its size the window's (when
        // the window forces its rect) or what its content needs.
        internal static LayoutCache BeginWindow(int windowID, GUIStyle style, GUILayoutOption[] options)
        {
            LayoutCache saved = current;
            current = Select(s_StoredWindows, windowID);
            GUILayoutGroup topLevel = new GUILayoutGroup();
            if (Event.current.type == EventType.Layout)
            {
                topLevel.SetGroupStyle(style);
                topLevel.SetOptions(options);
            }
            Restart(topLevel);
            return saved;
        }

        internal static void EndWindow(int windowID, bool forceRect, float width, float height, LayoutCache saved)
        {
            if (Event.current.type == EventType.Layout)
            {
                GUILayoutGroup topLevel = current.topLevel;
                if (!forceRect)
                {
                    topLevel.CalcWidth();
                    width = topLevel.maxWidth;
                    topLevel.SetHorizontal(0, width);
                    topLevel.CalcHeight();
                    height = topLevel.maxHeight;
                    Rect position = GetWindowRect(windowID);
                    MoveWindow(windowID, new Rect(position.x, position.y, width, height));
                }
                topLevel.LayoutOn(new Rect(0, 0, width, height));
            }
            current = saved;
        }

        static GUILayoutGroup Top
        {
            get
            {
                if (current.groups.Count == 0)
                    current.groups.Push(current.topLevel);
                return current.groups.Peek();
            }
        }

        // The next group of this event; on the layout event a new one, joined to the group it sits in.
        internal static T BeginLayoutGroup<T>(GUIStyle style, GUILayoutOption[] options) where T : GUILayoutGroup, new()
        {
            T group;
            if (Event.current.type == EventType.Layout)
            {
                group = new T();
                group.SetGroupStyle(style);
                group.SetOptions(options);
                Top.Add(group);
            }
            else
            {
                group = Next() as T;
                if (group == null)
                    group = new T();
                group.ResetCursor();
            }
            current.groups.Push(group);
            return group;
        }

        internal static void EndLayoutGroup()
        {
            if (current.groups.Count <= 1)
            {
                Debug.LogError("GUILayout: a layout group was ended that was not begun.");
                return;
            }
            s_LastEntry = current.groups.Pop();
        }

        static GUILayoutEntry Next()
        {
            GUILayoutEntry entry = Top.GetNext();
            if (entry == null)
            {
                if (!current.reportedMismatch)
                {
                    current.reportedMismatch = true;
                    Debug.LogError("GUILayout: the " + Event.current.rawType
                        + " event asked for more controls than the layout event had; the controls of an OnGUI must be the same for every event.");
                }
                return null;
            }
            s_LastEntry = entry;
            return entry;
        }

        static Rect Place(GUILayoutEntry entry)
        {
            if (Event.current.type == EventType.Layout)
            {
                Top.Add(entry);
                s_LastEntry = entry;
                return kDummyRect;
            }
            GUILayoutEntry next = Next();
            return next != null ? next.rect : kDummyRect;
        }

        internal static Rect DoGetRect(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            if (Event.current.type != EventType.Layout)
                return Place(null);
            style = style ?? GUIStyle.none;
            Vector2 size = style.CalcSize(content);
            GUILayoutEntry entry;
            if (style.wordWrap && style.fixedWidth == 0)
            {
                float minWidth, maxWidth;
                style.CalcMinMaxWidth(content, out minWidth, out maxWidth);
                entry = new GUILayoutEntry(minWidth, maxWidth, size.y, size.y, style, options);
                entry.wrappedContent = new GUIContent(content);
            }
            else
            {
                entry = new GUILayoutEntry(size.x, size.x, size.y, size.y, style, options);
            }
            return Place(entry);
        }

        public static Rect GetRect(GUIContent content, GUIStyle style) { return DoGetRect(content, style, null); }
        public static Rect GetRect(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoGetRect(content, style, options);
        }
        public static Rect GetRect(float width, float height) { return GetRect(width, width, height, height, GUIStyle.none, null); }
        public static Rect GetRect(float width, float height, params GUILayoutOption[] options)
        {
            return GetRect(width, width, height, height, GUIStyle.none, options);
        }
        public static Rect GetRect(float width, float height, GUIStyle style) { return GetRect(width, width, height, height, style, null); }
        public static Rect GetRect(float width, float height, GUIStyle style, params GUILayoutOption[] options)
        {
            return GetRect(width, width, height, height, style, options);
        }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight)
        {
            return GetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, null);
        }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
            params GUILayoutOption[] options)
        {
            return GetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, options);
        }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            return GetRect(minWidth, maxWidth, minHeight, maxHeight, style, null);
        }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
            params GUILayoutOption[] options)
        {
            if (Event.current.type != EventType.Layout)
                return Place(null);
            return Place(new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
        }

        // The rect of the control or group last laid out; a placeholder on the layout event.
        internal static Rect GetWindowRect(int windowID)
        {
            Rect value;
            INTERNAL_CALL_Internal_GetWindowRect(windowID, out value);
            return value;
        }
        internal static void MoveWindow(int windowID, Rect r) { INTERNAL_CALL_Internal_MoveWindow(windowID, ref r); }
        internal static Rect GetWindowsBounds()
        {
            Rect value;
            INTERNAL_CALL_GetWindowsBounds(out value);
            return value;
        }

        public static Rect GetLastRect()
        {
            if (Event.current.type == EventType.Layout || s_LastEntry == null)
                return kDummyRect;
            return s_LastEntry.rect;
        }

        // Room along the current group only: a vertical group's space is height, a horizontal one's width.
        internal static void Space(float pixels)
        {
            if (Event.current.type != EventType.Layout)
            {
                Place(null);
                return;
            }
            bool vertical = Top.isVertical;
            GUILayoutEntry entry = vertical ? new GUILayoutEntry(0, 0, pixels, pixels, GUIStyle.none)
                                            : new GUILayoutEntry(pixels, pixels, 0, 0, GUIStyle.none);
            entry.stretchWidth = entry.stretchHeight = false;
            Place(entry);
        }

        internal static void FlexibleSpace()
        {
            if (Event.current.type != EventType.Layout)
            {
                Place(null);
                return;
            }
            bool vertical = Top.isVertical;
            GUILayoutEntry entry = new GUILayoutEntry(0, 0, 0, 0, GUIStyle.none);
            entry.stretchWidth = !vertical;
            entry.stretchHeight = vertical;
            Place(entry);
        }

        // An area is laid out on its own rect when it ends, inside the clip its group pushed.
        internal static GUILayoutGroup BeginArea(Rect screenRect, GUIStyle style)
        {
            GUILayoutGroup area = BeginLayoutGroup<GUILayoutGroup>(style, null);
            area.placedOnItsOwn = true;
            if (Event.current.type == EventType.Layout)
                area.rect = screenRect;
            return area;
        }

        internal static void EndArea()
        {
            if (current.groups.Count <= 1 || !current.groups.Peek().placedOnItsOwn)
            {
                Debug.LogError("GUILayout: EndArea was called without a BeginArea to end.");
                return;
            }
            GUILayoutGroup area = current.groups.Peek();
            if (Event.current.type == EventType.Layout)
                area.LayoutOn(new Rect(0, 0, area.rect.width, area.rect.height));
            EndLayoutGroup();
        }
    }
}
