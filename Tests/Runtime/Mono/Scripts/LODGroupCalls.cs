using System;
using VeltoEngine;

namespace TestScripts
{
    // A LOD group's levels as scripts set and read them; an exception comes back as "Type|message".
    public static class LODGroupCalls
    {
        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }

        static string Heights(LODGroup group)
        {
            string text = "";
            foreach (LOD lod in group.GetLODs())
                text += (text.Length > 0 ? " " : "") + lod.screenRelativeTransitionHeight + "/" + lod.fadeTransitionWidth + "/" + lod.renderers.Length;
            return text;
        }

        public static string Force(LODGroup group)
        {
            group.ForceLOD(3);
            group.RecalculateBounds();
            return "ok";
        }

        public static string ForceOfAGoneGroup(LODGroup group)
        {
            string text = "";
            try { group.ForceLOD(3); text += "ok;"; } catch (Exception e) { text += e.GetType().Name + ";"; }
            try { group.RecalculateBounds(); text += "ok"; } catch (Exception e) { text += e.GetType().Name; }
            return text;
        }

        public static string Levels(LODGroup group)
        {
            group.SetLODs(new[] { new LOD(1.5f, new Component[] { null }), new LOD(0.5f, new Component[0]), new LOD(-0.2f, null) });
            string text = "clamped " + Heights(group) + ";";
            group.SetLODs(new[] { new LOD(0.6f, null), new LOD(0.6f, null) });
            text += "unordered " + group.lodCount + ";";
            var nine = new LOD[9];
            for (int i = 0; i < nine.Length; i++)
                nine[i] = new LOD(0.9f - i * 0.1f, null);
            group.SetLODs(nine);
            text += "nine " + group.lodCount + ";";
            group.size = 3f;
            group.localReferencePoint = new Vector3(1f, 2f, 3f);
            text += "settings " + group.size + " " + group.localReferencePoint.y + ";";
            float before = LODGroup.crossFadeAnimationDuration;
            try { LODGroup.crossFadeAnimationDuration = 0f; } catch (Exception e) { text += Describe(e) + ";"; }
            LODGroup.crossFadeAnimationDuration = 0.25f;
            text += "duration " + LODGroup.crossFadeAnimationDuration;
            LODGroup.crossFadeAnimationDuration = before;
            return text;
        }
    }
}
