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

        // A script asset made with new has an engine object: destroy those made by Fill, so no
        // later test finds them among the live objects.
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
            if (value is Marked marked && marked != null)
                Object.DestroyImmediate(marked, true);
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
