using System;

namespace TestScripts
{
    // Only the attribute's class name counts, whatever its namespace.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class WrapperlessIcall : Attribute { }

    [AttributeUsage(AttributeTargets.Method)]
    public sealed class OtherMark : Attribute { }

    public static class WrapperlessCalls
    {
        [WrapperlessIcall] public static void Marked() { }
        [OtherMark, WrapperlessIcall] public static void MarkedSecond() { }
        [OtherMark] public static void OtherlyMarked() { }
        public static void Unmarked() { }
    }
}
