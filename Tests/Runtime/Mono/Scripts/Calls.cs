using System;

namespace TestScripts
{
    public class Calls
    {
        public static int Counter;

        public void Empty() { }
        public void CountUp() { Counter++; }

        public static bool Throws()
        {
            throw new InvalidOperationException("thrown on purpose");
        }

        public static object Nothing() { return null; }
        public static int Seven() { return 7; }
        public static bool Yes() { return true; }
        public static int GetCounter() { return Counter; }

        public static string CommandLine()
        {
            string[] arguments = Environment.GetCommandLineArgs();
            return arguments.Length + ":" + (arguments.Length > 0 ? arguments[0] : "none");
        }
    }
}
