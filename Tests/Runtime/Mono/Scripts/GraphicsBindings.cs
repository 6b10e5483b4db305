using System;
using VeltoEngine;
using Object = VeltoEngine.Object;

namespace TestScripts
{
    // GL, Graphics and GeometryUtility calls as scripts make them; exceptions come back as
    // "Type:message".
    public static class GraphicsBindings
    {
        static string Try(Action action)
        {
            try { action(); return "ok"; }
            catch (Exception exception) { return exception.GetType().Name + ":" + exception.Message; }
        }

        static string Describe(Plane plane)
        {
            return plane.normal.x + " " + plane.normal.y + " " + plane.normal.z + " " + plane.distance;
        }

        public static string FrustumPlanes()
        {
            Matrix4x4 identity = new Matrix4x4();
            identity.m00 = identity.m11 = identity.m22 = identity.m33 = 1;
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(identity);
            string text = planes.Length + ":" + Describe(planes[0]) + "," + Describe(planes[5]);
            Bounds inside = new Bounds();
            inside.extents.x = inside.extents.y = inside.extents.z = 0.25f;
            Bounds outside = inside;
            outside.center.x = 5;
            text += "|" + GeometryUtility.TestPlanesAABB(planes, inside) + "," + GeometryUtility.TestPlanesAABB(planes, outside);
            // With no planes nothing excludes the box.
            text += "|" + GeometryUtility.TestPlanesAABB(new Plane[0], outside);
            return text;
        }

        public static string BeginModes()
        {
            string text = Try(() => GL.Begin(2)) + "|" + Try(() => GL.Begin(99));
            GL.Begin(GL.LINES);
            GL.Vertex3(0, 0, 0);
            GL.Vertex3(1, 1, 0);
            GL.End();
            return text;
        }

        // Pushes, replaces the view with the identity and pops: the view the caller set is back.
        public static string PushLoadIdentityPop()
        {
            GL.PushMatrix();
            GL.LoadIdentity();
            Matrix4x4 inside = GL.modelview;
            GL.PopMatrix();
            return inside.m03 + "," + inside.m00 + "|" + GL.modelview.m03;
        }

        public static string DeviceFlags()
        {
            GL.wireframe = true;
            bool wire = GL.wireframe;
            GL.wireframe = false;
            return wire + "," + GL.wireframe;
        }

        public static string PluginEvent(IntPtr callback, int eventID)
        {
            return Try(() => GL.IssuePluginEvent(callback, eventID));
        }

        public static string DrawWithoutPass()
        {
            Mesh mesh = new Mesh();
            string text = Try(() => Graphics.DrawMeshNow(mesh, new Matrix4x4())) + "|" + Try(() => Graphics.DrawMeshNow(null, new Matrix4x4()));
            Object.DestroyImmediate(mesh);
            return text;
        }

        public static string BlitChecks()
        {
            return Try(() => Graphics.BlitMultiTap(null, null, null)) + "|" + Try(() => Graphics.Blit(null, (Material)null));
        }
    }
}
