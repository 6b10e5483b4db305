using System;
using VeltoEngine;
using VeltoEngine.Rendering;
using Object = VeltoEngine.Object;

namespace TestScripts
{
    // Frames a script records into command buffers and runs with Graphics.ExecuteCommandBuffer on
    // the real device. Each returns the "r g b" of its probe points, comma-separated.
    public static class CommandBufferFrame
    {
        const int kSize = 64;

        static int Byte(float channel)
        {
            return (int)(channel * 255 + 0.5f);
        }

        static string Probes(RenderTexture target, int[,] points)
        {
            Texture2D read = new Texture2D(kSize, kSize, TextureFormat.ARGB32, false);
            RenderTexture.active = target;
            read.ReadPixels(new Rect { x = 0, y = 0, width = kSize, height = kSize }, 0, 0);
            read.Apply();
            RenderTexture.active = null;
            string text = "";
            for (int i = 0; i < points.GetLength(0); ++i)
            {
                Color pixel = read.GetPixel(points[i, 0], points[i, 1]);
                text += (i == 0 ? "" : ",") + Byte(pixel.r) + " " + Byte(pixel.g) + " " + Byte(pixel.b);
            }
            Object.DestroyImmediate(read);
            return text;
        }

        // A quad over the lower-left sixteenth, in the 0..1 space of GL.LoadOrtho.
        static Mesh CornerQuad()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(0, 0.25f, 0), new Vector3(0.25f, 0.25f, 0), new Vector3(0.25f, 0, 0) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            return mesh;
        }

        // The buffer makes the render texture its target, clears it blue and draws the quad in the
        // material's red moved half the target up and to the right: the quad's own corner stays blue,
        // its new place is red.
        public static string ClearAndDraw(Shader colorShader)
        {
            RenderTexture target = new RenderTexture(kSize, kSize, 16);
            Material material = new Material(colorShader);
            material.color = new Color(1, 0, 0, 1);
            Mesh mesh = CornerQuad();
            Matrix4x4 moved = Matrix4x4.TRS(new Vector3(0.5f, 0.5f, 0), Quaternion.identity, new Vector3(1, 1, 1));

            CommandBuffer buffer = new CommandBuffer();
            buffer.name = "Clear and draw";
            buffer.SetRenderTarget(target);
            buffer.ClearRenderTarget(true, true, new Color(0, 0, 1, 1));
            buffer.DrawMesh(mesh, moved, material);
            GL.PushMatrix();
            GL.LoadOrtho();
            Graphics.ExecuteCommandBuffer(buffer);
            GL.PopMatrix();

            // Two corners, the quad's own place, its moved place.
            int[,] points = { { kSize - 2, 1 }, { 1, kSize - 2 }, { kSize / 8, kSize / 8 }, { kSize * 5 / 8, kSize * 5 / 8 } };
            string text = Probes(target, points);
            buffer.Release();
            foreach (Object made in new Object[] { mesh, material, target })
                Object.DestroyImmediate(made);
            return text;
        }

        // A 2x2 texture of red, green (bottom row), blue and white (top row), blitted by the buffer
        // into one render texture and from there into a second: both show its four texels in their
        // quarters.
        public static string Blits(Shader copyShader)
        {
            Texture2D source = new Texture2D(2, 2, TextureFormat.ARGB32, false);
            source.filterMode = FilterMode.Point;
            source.SetPixels(new Color[] { new Color(1, 0, 0, 1), new Color(0, 1, 0, 1), new Color(0, 0, 1, 1), new Color(1, 1, 1, 1) });
            source.Apply();
            RenderTexture first = new RenderTexture(kSize, kSize, 0);
            RenderTexture second = new RenderTexture(kSize, kSize, 0);
            first.filterMode = FilterMode.Point;
            Material copy = new Material(copyShader);

            CommandBuffer buffer = new CommandBuffer();
            buffer.Blit(source, first, copy);
            buffer.Blit(new RenderTargetIdentifier(first), second, copy);
            Graphics.ExecuteCommandBuffer(buffer);

            int quarter = kSize / 4;
            int[,] points = { { quarter, quarter }, { kSize - quarter, quarter }, { quarter, kSize - quarter },
                { kSize - quarter, kSize - quarter } };
            string text = Probes(first, points) + "|" + Probes(second, points);
            buffer.Release();
            foreach (Object made in new Object[] { copy, second, first, source })
                Object.DestroyImmediate(made);
            return text;
        }
    }
}
