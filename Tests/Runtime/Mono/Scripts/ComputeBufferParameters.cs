using System;
using VeltoEngine;

namespace TestScripts
{
    // Compute buffers handed to the Material, Shader and Graphics calls that take one: a live
    // buffer, then the same buffer released, then none. Exceptions come back as "Type:message".
    public static class ComputeBufferParameters
    {
        static string Try(Action action)
        {
            try { action(); return "ok"; }
            catch (Exception exception) { return exception.GetType().Name + ":" + exception.Message; }
        }

        public static ComputeBuffer Bind(Material material)
        {
            ComputeBuffer buffer = new ComputeBuffer(4, 16, ComputeBufferType.DrawIndirect);
            material.SetBuffer("_Points", buffer);
            Shader.SetGlobalBuffer("_GlobalPoints", buffer);
            Graphics.SetRandomWriteTarget(1, buffer);
            Graphics.DrawProceduralIndirect(MeshTopology.Triangles, buffer, 16);
            return buffer;
        }

        public static string Unbind(Material material, ComputeBuffer buffer)
        {
            buffer.Release();
            material.SetBuffer("_Points", buffer);
            Shader.SetGlobalBuffer("_GlobalPoints", null);
            Graphics.DrawProceduralIndirect(MeshTopology.Triangles, buffer, 0);
            Graphics.DrawProceduralIndirect(MeshTopology.Triangles, null, 0);
            return Try(() => Graphics.SetRandomWriteTarget(2, buffer)) + "|"
                + Try(() => Graphics.SetRandomWriteTarget(3, (ComputeBuffer)null)) + "|"
                + Try(() => material.SetBuffer("_Points", null));
        }
    }
}
