// The values a script passes to the engine's API, taken from the fuzz target's bytes: a run of
// calls, each an operation byte and the arguments it reads (raw float bits, so NaN and the
// infinities too; integers from a table of edge values or raw), made on a mesh, a texture, a
// render texture and a command buffer kept across the run. An exception the API throws is its
// answer to bad arguments; the engine's error log is the other. The sizes stop at 1025 among those
// the engine takes: a script may ask for a texture of 16384 by 16384, and a few of them, with
// their pixels read into arrays, fill any memory a run has; the larger values must be refused.
using System;
using Object = VeltoEngine.Object;
using VeltoEngine;
using VeltoEngine.Rendering;

namespace FuzzScripts
{
    public static class EngineCalls
    {
        static readonly int[] kEdgeIntegers = { -1, 0, 1, 2, 3, 4, 7, 64, 255, 256, 513, 1025, 16385, 100000,
            int.MaxValue, int.MinValue };

        sealed class Arguments
        {
            readonly byte[] m_Bytes;
            int m_At;

            public Arguments(byte[] bytes) { m_Bytes = bytes; }
            public bool More { get { return m_At < m_Bytes.Length; } }
            public byte Byte() { return m_At < m_Bytes.Length ? m_Bytes[m_At++] : (byte)0; }
            public int Raw()
            {
                int value = 0;
                for (int i = 0; i < 4; ++i)
                    value |= Byte() << (8 * i);
                return value;
            }
            // An edge value most of the time, any integer after a byte of 0xFF.
            public int Integer()
            {
                byte pick = Byte();
                return pick == 0xFF ? Raw() : kEdgeIntegers[pick % kEdgeIntegers.Length];
            }
            // A small count, for array lengths.
            public int Count() { return Byte() % 40; }
            public float Float() { return BitConverter.ToSingle(BitConverter.GetBytes(Raw()), 0); }
            public Vector3 Vector() { return new Vector3(Float(), Float(), Float()); }
            public Color Colour() { return new Color(Float(), Float(), Float(), Float()); }
            public Matrix4x4 Matrix()
            {
                Matrix4x4 matrix = Matrix4x4.identity;
                if ((Byte() & 1) != 0)
                    matrix.SetTRS(Vector(), Quaternion.identity, Vector());
                return matrix;
            }
        }

        static Mesh s_Mesh;
        static Texture2D s_Texture;
        static RenderTexture s_Target;
        static CommandBuffer s_Buffer;

        public static void Run(byte[] input)
        {
            Arguments a = new Arguments(input);
            s_Mesh = new Mesh();
            s_Texture = new Texture2D(4, 4);
            s_Buffer = new CommandBuffer();
            for (int call = 0; call < 64 && a.More; ++call)
            {
                try
                {
                    Call(a.Byte(), a);
                }
                catch (Exception)
                {
                    // The API's answer to the arguments.
                }
            }
            // Releasing what the calls left is an answer of the API too.
            try
            {
                s_Buffer.Dispose();
                if (s_Target != null)
                    s_Target.Release();
            }
            catch (Exception)
            {
            }
            Object.DestroyImmediate(s_Target);
            Object.DestroyImmediate(s_Texture);
            Object.DestroyImmediate(s_Mesh);
            s_Target = null;
        }

        static Vector3[] Vectors(Arguments a)
        {
            Vector3[] values = new Vector3[a.Count()];
            for (int i = 0; i < values.Length; ++i)
                values[i] = a.Vector();
            return values;
        }

        static int[] Indices(Arguments a)
        {
            int[] values = new int[a.Count()];
            for (int i = 0; i < values.Length; ++i)
                values[i] = (a.Byte() & 0x80) != 0 ? a.Integer() : a.Byte() % 48;
            return values;
        }

        static Color[] Colours(Arguments a)
        {
            Color[] values = new Color[a.Count() * (a.Byte() % 9)];
            for (int i = 0; i < values.Length; ++i)
                values[i] = new Color(a.Byte() / 255f, 0, 0, 1);
            return values;
        }

        static void Call(byte operation, Arguments a)
        {
            switch (operation % 26)
            {
            // The mesh: its vertex arrays, index lists, sub-meshes and the passes over them.
            case 0: s_Mesh.vertices = Vectors(a); break;
            case 1: s_Mesh.triangles = Indices(a); break;
            case 2: s_Mesh.SetIndices(Indices(a), (MeshTopology)a.Byte(), a.Integer()); break;
            // Counts up to 62, and -1: the setter takes any positive count, and one in the millions
            // asks for gigabytes of sub-mesh records, which no run holds.
            case 3: s_Mesh.subMeshCount = a.Byte() % 64 - 1; break;
            case 4: s_Mesh.SetTriangles(Indices(a), a.Integer()); break;
            case 5: s_Mesh.normals = Vectors(a); break;
            case 6:
            {
                Vector2[] uv = new Vector2[a.Count()];
                for (int i = 0; i < uv.Length; ++i)
                    uv[i] = new Vector2(a.Float(), a.Float());
                s_Mesh.uv = uv;
                break;
            }
            case 7:
                s_Mesh.RecalculateNormals();
                s_Mesh.RecalculateBounds();
                s_Mesh.GetTriangles(a.Integer());
                s_Mesh.GetIndices(a.Integer());
                break;
            case 8: s_Mesh.Clear(); break;
            // The texture: sizes, pixel arrays and blocks.
            case 9:
                Object.DestroyImmediate(s_Texture);
                s_Texture = new Texture2D(a.Integer(), a.Integer(), (TextureFormat)a.Byte(), (a.Byte() & 1) != 0);
                break;
            case 10: s_Texture.SetPixels(Colours(a), a.Integer()); break;
            case 11: s_Texture.SetPixels(a.Integer(), a.Integer(), a.Integer(), a.Integer(), Colours(a), a.Integer()); break;
            case 12: s_Texture.GetPixels(a.Integer(), a.Integer(), a.Integer(), a.Integer(), a.Integer()); break;
            case 13: s_Texture.Resize(a.Integer(), a.Integer()); break;
            case 14: s_Texture.SetPixel(a.Integer(), a.Integer(), a.Colour()); break;
            case 15:
                s_Texture.GetPixelBilinear(a.Float(), a.Float());
                s_Texture.Apply((a.Byte() & 1) != 0);
                break;
            // Drawing and blits.
            case 16:
                if (s_Target != null)
                    s_Target.Release();
                Object.DestroyImmediate(s_Target);
                s_Target = new RenderTexture(a.Integer(), a.Integer(), a.Integer());
                break;
            case 17: Graphics.Blit((a.Byte() & 1) != 0 ? s_Texture : null, s_Target); break;
            case 18: Graphics.DrawMesh((a.Byte() & 1) != 0 ? s_Mesh : null, a.Matrix(), null, a.Integer()); break;
            // Command buffers.
            case 19: s_Buffer.DrawMesh((a.Byte() & 1) != 0 ? s_Mesh : null, a.Matrix(), null, a.Integer(), a.Integer(), null); break;
            case 20: s_Buffer.Blit((a.Byte() & 1) != 0 ? s_Texture : null, new RenderTargetIdentifier(a.Integer())); break;
            case 21: s_Buffer.GetTemporaryRT(a.Integer(), a.Integer(), a.Integer(), a.Integer()); break;
            case 22:
                s_Buffer.SetGlobalFloat("_Fuzz", a.Float());
                s_Buffer.Clear();
                break;
            // Physics and navigation queries.
            case 23:
            {
                RaycastHit hit;
                Physics.Raycast(a.Vector(), a.Vector(), out hit, a.Float(), a.Integer());
                Physics.SphereCast(a.Vector(), a.Float(), a.Vector(), out hit, a.Float(), a.Integer());
                break;
            }
            case 24: Physics.OverlapSphere(a.Vector(), a.Float(), a.Integer()); break;
            case 25:
            {
                NavMeshHit hit;
                NavMesh.SamplePosition(a.Vector(), out hit, a.Float(), a.Integer());
                NavMesh.CalculatePath(a.Vector(), a.Vector(), a.Integer(), new NavMeshPath());
                NavMesh.Raycast(a.Vector(), a.Vector(), out hit, a.Integer());
                break;
            }
            }
        }
    }
}
