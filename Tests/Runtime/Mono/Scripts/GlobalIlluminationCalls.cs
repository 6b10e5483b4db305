using System;
using VeltoEngine;
using VeltoEngine.Experimental.Director;
using VeltoEngineInternal;

namespace TestScripts
{
    // The global-illumination settings, the wind zone's calls and playable ids as scripts use them.
    public static class GlobalIlluminationCalls
    {
        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }

        public static string Settings()
        {
            DynamicGI.indirectScale = 2f;
            DynamicGI.updateThreshold = 5f;
            DynamicGI.synchronousMode = true;
            DynamicGI.SetEmissive(null, new Color(1f, 0f, 0f, 1f));
            DynamicGI.UpdateMaterials(null);
            DynamicGI.UpdateMaterials(null, 0f, 0f, 1f, 1f);
            DynamicGI.UpdateEnvironment();
            GIDebugVisualisation.PlayCycleMode();
            GIDebugVisualisation.texType = GITextureType.Emissive;
            GIDebugVisualisation.CycleSkipInstances(3);
            return DynamicGI.indirectScale + " " + DynamicGI.updateThreshold + " " + DynamicGI.synchronousMode + " "
                + GIDebugVisualisation.cycleMode + " " + GIDebugVisualisation.pauseCycleMode + " "
                + (int)GIDebugVisualisation.texType;
        }

        // A wind zone script object has no native zone yet, so its calls raise the null-object error.
        public static string WindZoneCalls()
        {
            var zone = (WindZone)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(WindZone));
            string text = "";
            try { zone.radius = -1f; } catch (Exception e) { text += Describe(e) + ";"; }
            try { text += zone.windMain; } catch (Exception e) { text += Describe(e); }
            return text;
        }

        public static string PlayableIds()
        {
            var a = new Playable();
            var b = new Playable();
            int first = a.GetUniqueID();
            int second = b.GetUniqueID();
            a.Dispose();
            b.Dispose();
            string after;
            try { after = a.GetUniqueID().ToString(); } catch (Exception e) { after = Describe(e); }
            return (first > 0) + " " + (second > first) + " " + after;
        }
    }
}
