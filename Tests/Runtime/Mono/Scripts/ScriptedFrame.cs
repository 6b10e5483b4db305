using System;
using VeltoEngine;
using Object = VeltoEngine.Object;

namespace TestScripts
{
    // Frames drawn by a script on the real device. In the first the camera clears a render texture
    // to a flat colour, then a GL quad over the middle and a mesh over the left edge are drawn in
    // the material's colour after its pass is set, and the texture is read back, encoded to PNG
    // and decoded again. In the second the camera renders a mesh renderer the script placed in
    // front of it. The pixels come back as "r g b" of each probe point, the PNG's after a "|".
    public static class ScriptedFrame
    {
        const int kSize = 64;

        static Mesh LeftEdgeQuad()
        {
            // In the pixel matrix of LoadOrtho: x and y from 0 to 1.
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(0, 0.375f, 0), new Vector3(0, 0.625f, 0), new Vector3(0.125f, 0.625f, 0),
                new Vector3(0.125f, 0.375f, 0) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            return mesh;
        }

        // Two units square around the mesh's origin, facing the camera.
        static Mesh CentredQuad()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(-1, -1, 0), new Vector3(-1, 1, 0), new Vector3(1, 1, 0), new Vector3(1, -1, 0) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            return mesh;
        }

        static Matrix4x4 Identity()
        {
            Matrix4x4 matrix = new Matrix4x4();
            matrix.m00 = matrix.m11 = matrix.m22 = matrix.m33 = 1;
            return matrix;
        }

        static int Byte(float channel)
        {
            return (int)(channel * 255 + 0.5f);
        }

        static RenderTexture ClearingInto(Camera camera)
        {
            RenderTexture target = new RenderTexture(kSize, kSize, 16);
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 1, 1);
            camera.targetTexture = target;
            return target;
        }

        static Texture2D ReadBack(RenderTexture target)
        {
            RenderTexture.active = target;
            Texture2D read = new Texture2D(kSize, kSize, TextureFormat.ARGB32, false);
            Rect whole = new Rect { x = 0, y = 0, width = kSize, height = kSize };
            read.ReadPixels(whole, 0, 0);
            read.Apply();
            RenderTexture.active = null;
            return read;
        }

        static string Probes(Texture2D texture)
        {
            int[,] points = { { 1, 1 }, { kSize - 2, 1 }, { 1, kSize - 2 }, { kSize - 2, kSize - 2 }, { kSize / 2, kSize / 2 }, { 4, kSize / 2 } };
            string text = "";
            for (int i = 0; i < points.GetLength(0); ++i)
            {
                Color pixel = texture.GetPixel(points[i, 0], points[i, 1]);
                text += (i == 0 ? "" : ",") + Byte(pixel.r) + " " + Byte(pixel.g) + " " + Byte(pixel.b);
            }
            return text;
        }

        public static string Render(Camera camera, Shader shader)
        {
            RenderTexture target = ClearingInto(camera);
            camera.Render();

            Material material = new Material(shader);
            material.color = new Color(1, 0, 0, 1);
            Mesh mesh = LeftEdgeQuad();
            RenderTexture.active = target;
            GL.PushMatrix();
            GL.LoadOrtho();
            string passed = material.SetPass(0).ToString();
            GL.Begin(GL.QUADS);
            GL.Vertex3(0.25f, 0.25f, 0);
            GL.Vertex3(0.25f, 0.75f, 0);
            GL.Vertex3(0.75f, 0.75f, 0);
            GL.Vertex3(0.75f, 0.25f, 0);
            GL.End();
            Graphics.DrawMeshNow(mesh, Identity());
            GL.PopMatrix();

            Texture2D read = ReadBack(target);
            camera.targetTexture = null;

            Texture2D decoded = new Texture2D(2, 2);
            bool loaded = decoded.LoadImage(read.EncodeToPNG());
            string text = passed + "|" + Probes(read) + "|" + loaded + "," + decoded.width + "x" + decoded.height + "|" + Probes(decoded);
            foreach (Object made in new Object[] { decoded, read, mesh, material, target })
                Object.DestroyImmediate(made);
            return text;
        }

        // The camera renders into its texture, the texture is destroyed, and the camera renders
        // again: the second render clears the screen, green.
        public static void RenderAfterItsTargetIsDestroyed(Camera camera)
        {
            RenderTexture target = ClearingInto(camera);
            camera.Render();
            Object.DestroyImmediate(target);
            camera.backgroundColor = new Color(0, 1, 0, 1);
            camera.Render();
        }

        // A mesh renderer five units in front of the camera, drawn by the camera's own render: the
        // quad covers the middle of the frame and leaves the edges to the clear.
        public static string RenderRenderer(Camera camera, Shader shader)
        {
            RenderTexture target = ClearingInto(camera);
            Material material = new Material(shader);
            material.color = new Color(1, 0, 0, 1);
            Mesh mesh = CentredQuad();
            GameObject quad = new GameObject("Quad");
            // The camera stands at the origin looking down +z.
            quad.transform.position = new Vector3(0, 0, 5);
            MeshRenderer renderer = (MeshRenderer)quad.AddComponent(typeof(MeshRenderer));
            renderer.sharedMaterial = material;
            // The filter hands its mesh to the renderer beside it.
            MeshFilter filter = (MeshFilter)quad.AddComponent(typeof(MeshFilter));
            filter.sharedMesh = mesh;
            camera.Render();

            Texture2D read = ReadBack(target);
            camera.targetTexture = null;
            string text = Probes(read);
            foreach (Object made in new Object[] { quad, read, mesh, material, target })
                Object.DestroyImmediate(made);
            return text;
        }
    }
}
