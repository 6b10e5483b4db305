using VeltoEngine;

namespace TestScripts
{
    public class Holder { public object held; }
    public class Marked : UserAsset { }

    // Roots for the liveness walk.
    public static class Statics
    {
        public static object First;
        public static object Second;
        public static string Text;
        public static Holder Chain;

        public static void Fill()
        {
            Marked shared = new Marked();
            First = shared;
            Second = shared;
            Text = "a static string";
            Chain = new Holder { held = new Holder { held = new Marked() } };
        }

        // The marked assets are engine objects too (made with new, they are bound to a native
        // script object): destroy them so no test after this one finds them alive.
        public static void Clear()
        {
            DestroyMarked(First);
            if (Chain != null && Chain.held is Holder inner)
                DestroyMarked(inner.held);
            First = null;
            Second = null;
            Text = null;
            Chain = null;
        }

        static void DestroyMarked(object value)
        {
            if (value is Marked marked)
                Object.DestroyImmediate(marked);
        }
    }

    // Records what the engine's log hands to managed handlers.
    public static class LogListener
    {
        public static string Last = "";
        static void OnLog(string condition, string stackTrace, int type) { Last = condition + "|" + type; }
        public static void Listen() { Application.logMessageReceived += OnLog; }
        public static void Stop() { Application.logMessageReceived -= OnLog; }
    }
}
