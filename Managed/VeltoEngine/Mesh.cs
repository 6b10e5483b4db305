using System;
using System.Collections.Generic;

namespace VeltoEngine
{
    public enum MeshTopology { Triangles = 0, Quads = 2, Lines = 3, LineStrip = 4, Points = 5 }

    // Four weights, then the four bones they weigh, as the engine stores a vertex's skin.
    public struct BoneWeight
    {
        float m_Weight0, m_Weight1, m_Weight2, m_Weight3;
        int m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3;
        public float weight0 { get { return m_Weight0; } set { m_Weight0 = value; } }
        public float weight1 { get { return m_Weight1; } set { m_Weight1 = value; } }
        public float weight2 { get { return m_Weight2; } set { m_Weight2 = value; } }
        public float weight3 { get { return m_Weight3; } set { m_Weight3 = value; } }
        public int boneIndex0 { get { return m_BoneIndex0; } set { m_BoneIndex0 = value; } }
        public int boneIndex1 { get { return m_BoneIndex1; } set { m_BoneIndex1 = value; } }
        public int boneIndex2 { get { return m_BoneIndex2; } set { m_BoneIndex2 = value; } }
        public int boneIndex3 { get { return m_BoneIndex3; } set { m_BoneIndex3 = value; } }
    }

    // One mesh placed into a combined one, named by its instance id.
    public partial struct CombineInstance
    {
        int m_MeshInstanceID;
        int m_SubMeshIndex;
        Matrix4x4 m_Transform;
        public Mesh mesh
        {
            get { return InternalGetMesh(m_MeshInstanceID); }
            set { m_MeshInstanceID = value != null ? value.GetInstanceID() : 0; }
        }
        public int subMeshIndex { get { return m_SubMeshIndex; } set { m_SubMeshIndex = value; } }
        public Matrix4x4 transform { get { return m_Transform; } set { m_Transform = value; } }
    }

    // The records static batching hands the engine: meshes with their placement, and their sub-meshes.
    internal class MeshSubsetCombineUtility
    {
        public struct MeshInstance
        {
            public int meshInstanceID;
            public int rendererInstanceID;
            public int additionalVertexStreamsMeshInstanceID;
            public Matrix4x4 transform;
            public Vector4 lightmapScaleOffset;
            public Vector4 realtimeLightmapScaleOffset;
        }
        public struct SubMeshInstance
        {
            public int meshInstanceID;
            public int vertexOffset;
            public int gameObjectInstanceID;
            public int subMeshIndex;
            public Matrix4x4 transform;
        }
    }

    public static partial class StaticBatchingUtility { }

    public sealed partial class MeshFilter : Component { }

    public sealed partial class Mesh
    {
        public Mesh() { Internal_Create(this); }

        public Bounds bounds
        {
            get { Bounds value; INTERNAL_get_bounds(out value); return value; }
            set { INTERNAL_set_bounds(ref value); }
        }

        public void SetVertices(List<Vector3> inVertices) { SetVerticesInternal(inVertices); }
        public void SetNormals(List<Vector3> inNormals) { SetNormalsInternal(inNormals); }
        public void SetTangents(List<Vector4> inTangents) { SetTangentsInternal(inTangents); }
        public void SetColors(List<Color> inColors) { SetColorsInternal(inColors); }
        public void SetColors(List<Color32> inColors) { SetColors32Internal(inColors); }
        public void SetTriangles(List<int> triangles, int submesh) { SetTrianglesInternal(triangles, submesh); }

        public void SetUVs(int channel, List<Vector2> uvs) { SetUvsImpl(channel, 2, uvs); }
        public void SetUVs(int channel, List<Vector3> uvs) { SetUvsImpl(channel, 3, uvs); }
        public void SetUVs(int channel, List<Vector4> uvs) { SetUvsImpl(channel, 4, uvs); }
        public void GetUVs(int channel, List<Vector2> uvs) { GetUvsImpl(channel, uvs, 2); }
        public void GetUVs(int channel, List<Vector3> uvs) { GetUvsImpl(channel, uvs, 3); }
        public void GetUVs(int channel, List<Vector4> uvs) { GetUvsImpl(channel, uvs, 4); }

        public void CombineMeshes(CombineInstance[] combine) { CombineMeshes(combine, true, true); }
        public void CombineMeshes(CombineInstance[] combine, bool mergeSubMeshes) { CombineMeshes(combine, mergeSubMeshes, true); }
        public void Clear() { Clear(true); }
        public void UploadMeshData() { UploadMeshData(false); }

        static void CheckUvChannel(int channel)
        {
            if (channel < 0 || channel > 3)
                throw new ArgumentException("The uv index is invalid (must be in [0..3]");
        }

        void SetUvsImpl<T>(int channel, int dim, List<T> uvs)
        {
            CheckUvChannel(channel);
            if (uvs == null)
                throw new ArgumentException("The uv list is null");
            SetUVsInternal(ExtractListData(uvs), channel, dim, uvs.Count);
        }

        void GetUvsImpl<T>(int channel, List<T> uvs, int dim)
        {
            if (uvs == null)
                throw new ArgumentException("The result uvs list cannot be null");
            CheckUvChannel(channel);
            uvs.Clear();
            if (!CheckCanAccessUVChannel(channel))
                return;
            int count = vertexCount;
            if (uvs.Capacity < count)
                uvs.Capacity = count;
            ResizeList(uvs, count);
            GetUVsInternal(ExtractListData(uvs), channel, dim);
        }
    }
}
