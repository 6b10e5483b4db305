using System.Collections.Generic;

namespace VeltoEngine
{
    // What one UI element draws on its canvas: a mesh with a material per sub-mesh, a texture, a
    // colour and an optional clip rect.
    public sealed partial class CanvasRenderer : Component
    {
        public void SetColor(Color color)
        {
            INTERNAL_CALL_SetColor(ref color);
        }

        public Color GetColor()
        {
            Color value;
            INTERNAL_CALL_GetColor(out value);
            return value;
        }

        public void EnableRectClipping(Rect rect)
        {
            INTERNAL_CALL_EnableRectClipping(ref rect);
        }

        // One material on sub-mesh 0.
        public void SetMaterial(Material material, Texture texture)
        {
            materialCount = System.Math.Max(1, materialCount);
            SetMaterial(material, 0);
            SetTexture(texture);
        }

        public Material GetMaterial()
        {
            return GetMaterial(0);
        }

        public static void SplitUIVertexStreams(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors,
            List<Vector2> uv0S, List<Vector2> uv1S, List<Vector3> normals, List<Vector4> tangents, List<int> indicies)
        {
            SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, normals, tangents);
            SplitIndiciesStreamsInternal(verts, indicies);
        }

        public static void CreateUIVertexStream(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors,
            List<Vector2> uv0S, List<Vector2> uv1S, List<Vector3> normals, List<Vector4> tangents, List<int> indicies)
        {
            CreateUIVertexStreamInternal(verts, positions, colors, uv0S, uv1S, normals, tangents, indicies);
        }

        public static void AddUIVertexStream(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors,
            List<Vector2> uv0S, List<Vector2> uv1S, List<Vector3> normals, List<Vector4> tangents)
        {
            SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, normals, tangents);
        }
    }
}
