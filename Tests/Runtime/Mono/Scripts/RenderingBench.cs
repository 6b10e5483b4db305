using System;
using System.Runtime.CompilerServices;
using VeltoEngine;

namespace BenchScripts
{
    // The rendering bindings' benchmark loops, each run count times.
    public static class RenderingLoops
    {
        static Mesh s_Mesh;
        static Vector3[] s_Vertices;
        static Vector3[] s_Copy;
        static Material s_Material;
        static int s_NameID;

        // A mesh and arrays of the vertex count, and the engine's material; true when made.
        public static bool Prepare(int vertexCount, Material material)
        {
            s_Vertices = new Vector3[vertexCount];
            for (int i = 0; i < vertexCount; ++i)
                s_Vertices[i] = new Vector3 { x = i, y = 1, z = 2 };
            s_Copy = new Vector3[vertexCount];
            s_Mesh = new Mesh();
            s_Mesh.vertices = s_Vertices;
            s_Material = material;
            s_NameID = Shader.PropertyToID("_Glow");
            return s_Mesh.vertexCount == vertexCount && s_Material != null;
        }

        // Sets the mesh's vertices and reads them back.
        public static int MeshVertices(int count)
        {
            Mesh mesh = s_Mesh;
            Vector3[] vertices = s_Vertices;
            int total = 0;
            for (int i = 0; i < count; ++i)
            {
                mesh.vertices = vertices;
                total += mesh.vertices.Length;
            }
            return total;
        }

        // The same bytes copied in and out of a managed array: the floor of any set and get.
        public static int CopyVertices(int count)
        {
            Vector3[] vertices = s_Vertices;
            Vector3[] copy = s_Copy;
            int total = 0;
            for (int i = 0; i < count; ++i)
            {
                Array.Copy(vertices, copy, vertices.Length);
                Vector3[] back = new Vector3[copy.Length];
                Array.Copy(copy, back, copy.Length);
                total += back.Length;
            }
            return total;
        }

        public static void MaterialSetFloat(int count)
        {
            Material material = s_Material;
            int nameID = s_NameID;
            for (int i = 0; i < count; ++i)
                material.SetFloat(nameID, i);
        }

        // A native function of SetFloat's arguments that does nothing, bound by the benchmark.
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void EmptySetFloat(Material material, int nameID, float value);

        // The same loop into the empty call: the floor of any SetFloat by id.
        public static void EmptyInternalSetFloat(int count)
        {
            Material material = s_Material;
            int nameID = s_NameID;
            for (int i = 0; i < count; ++i)
                EmptySetFloat(material, nameID, i);
        }
    }
}
