using System;
using System.Runtime.InteropServices;

namespace PluginTests
{
    // Native imports resolved through the platform's plug-in loader: one signed plug-in in the
    // system folder, and one name no plug-in answers.
    public static class PluginImports
    {
        [DllImport("VeltoSignedPlugin", EntryPoint = "velto_test_native_answer")] static extern int signed_answer();
        [DllImport("VeltoMissingPlugin", EntryPoint = "velto_test_native_answer")] static extern int missing_answer();

        public static string CallSigned()
        {
            try { return signed_answer().ToString(); }
            catch (Exception e) { return e.GetType().Name; }
        }

        public static string CallMissing()
        {
            try { return missing_answer().ToString(); }
            catch (Exception e) { return e.GetType().Name; }
        }
    }
}
