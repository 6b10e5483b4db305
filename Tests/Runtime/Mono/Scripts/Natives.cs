using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TestScripts
{
    // Internal calls the tests bind, and native imports with and without a plug-in.
    public static class Natives
    {
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int TestAnswer();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RaiseFormatted(string nameSpace, string name, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RaiseLong(int length);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern object RaiseIfNull(object value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Tag(string name);

        [DllImport("VeltoTestNative")] static extern int velto_test_native_answer();
        [DllImport("VeltoTestPlugin", EntryPoint = "velto_test_native_answer")] static extern int plugin_answer();

        public static int CallTestAnswer() { return TestAnswer(); }

        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }

        public static string CallRaiseFormatted(string nameSpace, string name, int value)
        {
            try { RaiseFormatted(nameSpace, name, value); return "returned"; }
            catch (Exception e) { return Describe(e); }
        }

        public static string CallRaiseLong(int length)
        {
            try { RaiseLong(length); return "returned"; }
            catch (Exception e) { return Describe(e); }
        }

        public static string CallRaiseIfNull(object value)
        {
            try { return RaiseIfNull(value) == value ? "same" : "other"; }
            catch (Exception e) { return Describe(e); }
        }

        public static string CallTag(string name)
        {
            try { return Tag(name).ToString(); }
            catch (Exception e) { return Describe(e); }
        }

        public static string CallImport()
        {
            try { return velto_test_native_answer().ToString(); }
            catch (Exception e) { return e.GetType().Name; }
        }

        public static string CallPlugin()
        {
            try { return plugin_answer().ToString(); }
            catch (Exception e) { return e.GetType().Name; }
        }
    }
}
