using System;
using VeltoEngine;
using VeltoEngine.Rendering;

namespace TestScripts
{
    // The small rendering components as scripts change them; exceptions come back as "Type:message".
    public static class RenderingComponentBindings
    {
        static string Try(Action action)
        {
            try { action(); return "ok"; }
            catch (Exception exception) { return exception.GetType().Name + ":" + exception.Message; }
        }

        public static string Trail(TrailRenderer trail)
        {
            trail.time = -1;
            trail.startWidth = 2;
            trail.endWidth = 0.5f;
            trail.autodestruct = true;
            trail.Clear();
            return trail.time + "," + trail.startWidth + "," + trail.endWidth + "," + trail.autodestruct;
        }

        public static string Line(LineRenderer line)
        {
            string text = Try(() => line.SetPositions(null));
            line.SetPositions(new Vector3[] { new Vector3(4, 5, 6), new Vector3(7, 8, 9) });
            line.SetVertexCount(3);
            line.SetPosition(2, new Vector3(1, 2, 3));
            line.SetWidth(0.25f, 0.75f);
            line.SetColors(new Color(1, 0, 0, 1), new Color(0, 0, 1, 0));
            line.useWorldSpace = false;
            return text + "|" + line.useWorldSpace;
        }

        public static string Projector(Projector projector, Material material)
        {
            projector.orthographic = false;
            projector.nearClipPlane = 0;
            projector.farClipPlane = 0;
            string text = projector.nearClipPlane + "," + projector.farClipPlane;
            projector.fieldOfView = 0;
            projector.aspectRatio = -1e-9f;
            projector.orthographicSize = 3;
            text += "|" + projector.fieldOfView + "," + projector.aspectRatio + "," + projector.orthographicSize;
            projector.ignoreLayers = -1;
            projector.material = material;
            text += "|" + projector.ignoreLayers + "," + (projector.material == material);
            projector.material = null;
            return text + "," + (projector.material == null);
        }

        public static string LensFlare(LensFlare lensFlare, Flare flare)
        {
            lensFlare.flare = flare;
            lensFlare.brightness = 2;
            lensFlare.fadeSpeed = 5;
            lensFlare.color = new Color(0.25f, 0.5f, 0.75f, 1);
            string text = (lensFlare.flare == flare) + "," + lensFlare.brightness + "," + lensFlare.fadeSpeed + "," + lensFlare.color.b;
            lensFlare.flare = null;
            return text + "," + (lensFlare.flare == null);
        }

        public static string Skybox(Skybox skybox, Material material)
        {
            skybox.material = material;
            string text = (skybox.material == material).ToString();
            skybox.material = null;
            return text + "," + (skybox.material == null);
        }

        public static string Occlusion(OcclusionArea area, OcclusionPortal portal)
        {
            area.center = new Vector3(1, 2, 3);
            area.size = new Vector3(4, 5, 6);
            portal.open = false;
            string text = area.center.z + "," + area.size.x + "," + portal.open;
            portal.open = true;
            return text + "," + portal.open;
        }

        // A call on each component after it was destroyed.
        public static string Destroyed(Component component)
        {
            if (component is TrailRenderer) return Try(() => ((TrailRenderer)component).time = 1);
            if (component is LineRenderer) return Try(() => ((LineRenderer)component).SetPositions(null));
            if (component is Projector) return Try(() => ((Projector)component).nearClipPlane = 1);
            if (component is LensFlare) return Try(() => ((LensFlare)component).color = new Color(1, 1, 1, 1));
            if (component is Skybox) return Try(() => ((Skybox)component).material = null);
            if (component is OcclusionArea) return Try(() => ((OcclusionArea)component).size = new Vector3(1, 1, 1));
            if (component is OcclusionPortal) return Try(() => ((OcclusionPortal)component).open = true);
            return component == null ? "null" : component.GetType().Name;
        }
    }
}
