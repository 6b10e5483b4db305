using System;
using System.Collections.Generic;
using VeltoEngine;
using Object = VeltoEngine.Object;

namespace TestScripts
{
    // Mesh calls as scripts make them; exceptions come back as "Type:message".
    public static class MeshBindings
    {
        static string Caught(Exception exception)
        {
            return exception.GetType().Name + ":" + exception.Message;
        }

        static Matrix4x4 Identity()
        {
            Matrix4x4 matrix = new Matrix4x4();
            matrix.m00 = matrix.m11 = matrix.m22 = matrix.m33 = 1;
            return matrix;
        }

        static Mesh Triangle()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3 { x = 0 }, new Vector3 { x = 1 }, new Vector3 { y = 1 } };
            mesh.triangles = new int[] { 0, 1, 2 };
            return mesh;
        }

        // What a script reads of a mesh it may not access.
        public static string Unreadable(Mesh mesh)
        {
            return mesh.isReadable + "," + mesh.vertices.Length + "," + mesh.bindposes.Length + "," + mesh.triangles.Length
                + "," + mesh.vertexCount;
        }

        public static string BuildAndRead()
        {
            Mesh mesh = Triangle();
            mesh.uv2 = new Vector2[] { new Vector2 { x = 1 }, new Vector2 { y = 2 }, new Vector2 { x = 3 } };
            string text = mesh.vertexCount + "," + mesh.vertices[1].x + "," + mesh.triangles.Length + "," + mesh.uv2[2].x;
            mesh.uv2 = null;
            text += "," + mesh.uv2.Length + "," + mesh.GetTopology(0) + "," + mesh.subMeshCount;
            List<Vector3> list = new List<Vector3> { new Vector3 { z = 5 }, new Vector3 { z = 6 }, new Vector3 { z = 7 } };
            mesh.SetVertices(list);
            mesh.RecalculateBounds();
            text += "," + mesh.vertices[2].z + "," + mesh.bounds.extents.z;
            List<Vector2> uvs = new List<Vector2>();
            mesh.SetUVs(0, new List<Vector2> { new Vector2 { x = 4 }, new Vector2 { x = 5 }, new Vector2 { x = 6 } });
            mesh.GetUVs(0, uvs);
            text += "," + uvs.Count + "," + uvs[2].x;
            Object.DestroyImmediate(mesh);
            return text;
        }

        public static string BadCounts()
        {
            Mesh mesh = Triangle();
            mesh.subMeshCount = -1;
            string text = mesh.subMeshCount + "," + mesh.GetTopology(-1);
            Object.DestroyImmediate(mesh);
            return text;
        }

        static string AddFrame(Mesh mesh, string name, float weight)
        {
            Vector3[] deltas = new Vector3[mesh.vertexCount];
            deltas[0].x = weight;
            try { mesh.AddBlendShapeFrame(name, weight, deltas, null, null); return "ok"; }
            catch (Exception exception) { return Caught(exception); }
        }

        public static string BlendShapes()
        {
            Mesh mesh = Triangle();
            string text = AddFrame(mesh, "smile", 50) + "|" + AddFrame(mesh, "smile", 100) + "|" + AddFrame(mesh, "frown", 100)
                + "|" + AddFrame(mesh, "frown", 50) + "|" + AddFrame(mesh, "smile", 150);
            try { mesh.AddBlendShapeFrame("x", 1, new Vector3[2], null, null); }
            catch (Exception exception) { text += "|" + Caught(exception); }
            text += "|" + mesh.blendShapeCount + "," + mesh.GetBlendShapeFrameCount(0) + "," + mesh.GetBlendShapeFrameWeight(0, 1)
                + "," + mesh.GetBlendShapeName(1) + "," + mesh.GetBlendShapeIndex("frown");
            Vector3[] vertices = new Vector3[3];
            Vector3[] tangents = new Vector3[3];
            mesh.GetBlendShapeFrameVertices(0, 1, vertices, null, tangents);
            text += "," + vertices[0].x;
            try { mesh.GetBlendShapeFrameWeight(0, 2); }
            catch (Exception exception) { text += "|" + Caught(exception); }
            try { mesh.GetBlendShapeName(2); }
            catch (Exception exception) { text += "|" + Caught(exception); }
            Object.DestroyImmediate(mesh);
            return text;
        }

        // The list helpers given what only a wrong caller would give them.
        public static string ListChecks()
        {
            Mesh mesh = Triangle();
            string text = "";
            Vector2[] shortArray = new Vector2[1];
            shortArray[0].x = 9;
            mesh.uv = new Vector2[] { new Vector2 { x = 1 }, new Vector2 { x = 2 }, new Vector2 { x = 3 } };
            System.Reflection.MethodInfo getUvs = typeof(Mesh).GetMethod("GetUVsInternal",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);
            getUvs.Invoke(mesh, new object[] { shortArray, 0, 2 });
            text += shortArray[0].x;
            System.Reflection.MethodInfo resize = typeof(Mesh).GetMethod("ResizeList",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static);
            try { resize.Invoke(null, new object[] { new List<int>(2), 100 }); text += "|none"; }
            catch (System.Reflection.TargetInvocationException exception) { text += "|" + exception.InnerException.GetType().Name; }
            try { resize.Invoke(null, new object[] { null, 1 }); text += "|none"; }
            catch (System.Reflection.TargetInvocationException exception) { text += "|" + exception.InnerException.GetType().Name; }
            Object.DestroyImmediate(mesh);
            return text;
        }

        public static string Combine()
        {
            Mesh a = Triangle();
            Mesh b = Triangle();
            Mesh target = new Mesh();
            CombineInstance[] instances = new CombineInstance[2];
            instances[0].mesh = a;
            instances[0].transform = Identity();
            instances[1].mesh = b;
            instances[1].transform = Identity();
            target.CombineMeshes(instances, false, false);
            string text = target.vertexCount + "," + target.subMeshCount + "," + (instances[0].mesh == a);
            Object.DestroyImmediate(a);
            Object.DestroyImmediate(b);
            Object.DestroyImmediate(target);
            return text;
        }
    }
}
