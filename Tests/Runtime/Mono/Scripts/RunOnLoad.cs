namespace TestScripts
{
    // What the run-on-load methods did, in call order.
    public static class RunOnLoadLog
    {
        static string s_Log = "";
        public static void Add(string entry) { s_Log += entry + ";"; }
        public static string Take() { string log = s_Log; s_Log = ""; return log; }
    }

    public class RunOnLoadBase
    {
        public static void Inherited() { RunOnLoadLog.Add("inherited"); }
    }

    public class RunOnLoad : RunOnLoadBase
    {
        public static void First() { RunOnLoadLog.Add("first"); }
        public static void Second() { RunOnLoadLog.Add("second"); }
        public static void Third() { RunOnLoadLog.Add("third"); }
        public static void Throws() { throw new System.InvalidOperationException("run-on-load failed"); }
    }
}
