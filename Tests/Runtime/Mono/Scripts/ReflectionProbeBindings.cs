using System;
using VeltoEngine;
using VeltoEngine.Rendering;

namespace TestScripts
{
    // Reflection probe calls as scripts make them.
    public static class ReflectionProbeBindings
    {
        public static string Settings(ReflectionProbe probe, Texture texture)
        {
            probe.hdr = true;
            probe.size = new Vector3(2, 4, 6);
            probe.center = new Vector3(1, 0, 0);
            probe.resolution = 64;
            probe.cullingMask = 5;
            probe.clearFlags = ReflectionProbeClearFlags.SolidColor;
            probe.backgroundColor = new Color(0.5f, 0.25f, 0, 1);
            probe.blendDistance = 3;
            probe.importance = 7;
            probe.mode = ReflectionProbeMode.Custom;
            probe.customBakedTexture = texture;
            Bounds bounds = probe.bounds;
            return probe.hdr + "," + probe.size.y + "," + probe.center.x + "," + probe.resolution + "," + probe.cullingMask + ","
                + probe.clearFlags + "," + probe.backgroundColor.g + "," + probe.blendDistance + "," + probe.importance + ","
                + probe.mode + "," + (probe.customBakedTexture == texture) + "," + (probe.texture == texture) + "|"
                + bounds.center.x + "," + bounds.extents.z;
        }

        public static string SameBlendDistance(ReflectionProbe probe)
        {
            probe.blendDistance = probe.blendDistance;
            return probe.blendDistance.ToString();
        }

        public static string Render(ReflectionProbe probe)
        {
            probe.timeSlicingMode = ReflectionProbeTimeSlicingMode.IndividualFaces;
            int id = probe.RenderProbe();
            return id + "," + probe.IsFinishedRendering(id);
        }

        public static string Finished(ReflectionProbe probe, int id)
        {
            return probe.IsFinishedRendering(id).ToString();
        }

        public static string RenderInto(ReflectionProbe probe, RenderTexture target)
        {
            return probe.RenderProbe(target) + "," + ReflectionProbe.BlendCubemap(null, null, 0.5f, target);
        }
    }
}
