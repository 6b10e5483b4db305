using System.Collections.Generic;
using System.Globalization;
using VeltoEngine;

namespace TestScripts
{
    // CanvasRenderer calls as a UI library makes them.
    public static class CanvasRendererBindings
    {
        static string F(float value) { return value.ToString("0.####", CultureInfo.InvariantCulture); }

        public static string Fill(CanvasRenderer renderer, Mesh mesh, Material material)
        {
            renderer.SetMesh(mesh);
            renderer.materialCount = 1;
            renderer.SetMaterial(material, 0);
            renderer.SetColor(new Color(1f, 0.5f, 0.25f, 1f));
            renderer.materialCount = -3;
            renderer.SetAlpha(0.5f);
            Color color = renderer.GetColor();
            return renderer.materialCount + "," + (renderer.GetMaterial(0) == material) + "," + F(color.g) + ","
                + F(renderer.GetAlpha()) + "," + renderer.hasMoved;
        }

        public static string Clipping(CanvasRenderer renderer)
        {
            renderer.EnableRectClipping(new Rect(1f, 2f, 3f, 4f));
            bool on = renderer.hasRectClipping;
            renderer.DisableRectClipping();
            renderer.cull = true;
            return on + "," + renderer.hasRectClipping + "," + renderer.cull + "," + renderer.relativeDepth + ","
                + renderer.absoluteDepth;
        }

        public static string IsMask(CanvasRenderer renderer)
        {
            renderer.isMask = true;
            return renderer.isMask.ToString();
        }

        static List<UIVertex> SixVertices()
        {
            List<UIVertex> verts = new List<UIVertex>();
            for (int i = 0; i < 6; ++i)
            {
                UIVertex v = UIVertex.simpleVert;
                v.position = new Vector3(i, i * 2, 0f);
                v.color = new Color32((byte)(i * 10), 20, 30, 255);
                v.uv0 = new Vector2(i * 0.1f, 0.5f);
                v.uv1 = new Vector2(0.25f, i);
                verts.Add(v);
            }
            return verts;
        }

        public static string SplitAndRebuild()
        {
            List<UIVertex> verts = SixVertices();
            List<Vector3> positions = new List<Vector3>(), normals = new List<Vector3>();
            List<Color32> colors = new List<Color32>();
            List<Vector2> uv0S = new List<Vector2>(), uv1S = new List<Vector2>();
            List<Vector4> tangents = new List<Vector4>();
            List<int> indices = new List<int>();
            CanvasRenderer.SplitUIVertexStreams(verts, positions, colors, uv0S, uv1S, normals, tangents, indices);
            List<UIVertex> rebuilt = new List<UIVertex>();
            CanvasRenderer.CreateUIVertexStream(rebuilt, positions, colors, uv0S, uv1S, normals, tangents, indices);
            string result = positions.Count + "," + indices.Count + "," + string.Join(" ", indices) + ",";
            bool same = rebuilt.Count == verts.Count;
            for (int i = 0; same && i < verts.Count; ++i)
                same = verts[i].position == rebuilt[i].position && verts[i].color.r == rebuilt[i].color.r
                    && verts[i].uv0 == rebuilt[i].uv0 && verts[i].uv1 == rebuilt[i].uv1
                    && verts[i].normal == rebuilt[i].normal && verts[i].tangent == rebuilt[i].tangent;
            return result + same;
        }

        public static string IndexPastTheLists()
        {
            List<UIVertex> verts = SixVertices();
            List<Vector3> positions = new List<Vector3>(), normals = new List<Vector3>();
            List<Color32> colors = new List<Color32>();
            List<Vector2> uv0S = new List<Vector2>(), uv1S = new List<Vector2>();
            List<Vector4> tangents = new List<Vector4>();
            List<int> indices = new List<int>();
            CanvasRenderer.SplitUIVertexStreams(verts, positions, colors, uv0S, uv1S, normals, tangents, indices);
            indices.Add(6);
            List<UIVertex> target = new List<UIVertex>();
            target.Add(UIVertex.simpleVert);
            try
            {
                CanvasRenderer.CreateUIVertexStream(target, positions, colors, uv0S, uv1S, normals, tangents, indices);
                return "no exception," + target.Count;
            }
            catch (System.ArgumentException)
            {
                return "argument," + target.Count;
            }
        }
    }
}
