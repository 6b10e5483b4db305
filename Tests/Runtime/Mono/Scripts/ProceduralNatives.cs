using System;
using System.Runtime.CompilerServices;

namespace TestScripts
{
    // Reaches a procedural material's clone from a script, as a renderer's material would.
    public static class ProceduralNatives
    {
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void CloneMaterial(int instanceID);

        public static string CallCloneMaterial(int instanceID)
        {
            try { CloneMaterial(instanceID); return "returned"; }
            catch (Exception e) { return e.GetType().FullName + "|" + e.Message; }
        }
    }
}
