using System;
using System.Reflection;
using VeltoEngine;

namespace TestScripts
{
    // Compute shaders and buffers, the display and billboards as scripts use them; exceptions come
    // back as "Type:message".
    public static class ComputeShaderBindings
    {
        static string Try(Func<string> action)
        {
            try { return action(); }
            catch (TargetInvocationException wrapped) { return wrapped.InnerException.GetType().Name + ":" + wrapped.InnerException.Message; }
            catch (Exception exception) { return exception.GetType().Name + ":" + exception.Message; }
        }

        // The billboard mesh calls are the engine's own (internal).
        static void CallInternal(BillboardAsset asset, string method, params object[] arguments)
        {
            typeof(BillboardAsset).GetMethod(method, BindingFlags.Instance | BindingFlags.NonPublic).Invoke(asset, arguments);
        }

        public static string Shader(ComputeShader shader)
        {
            string text = shader.FindKernel("CSMain") + "|";
            shader.SetFloat("_Unused", 1.0f);
            shader.SetInt("_Unused", 2);
            shader.SetVector("_Unused", new Vector4(1, 2, 3, 4));
            shader.SetFloats("_Unused", 1.0f, 2.0f);
            shader.SetInts("_Unused", 1, 2, 3);
            text += Try(() => { shader.SetTexture(0, "_Result", null); return "ok"; }) + "|";
            shader.Dispatch(0, 1, 1, 1);
            return text + "done";
        }

        public static string Buffers()
        {
            string text = Try(() => new ComputeBuffer(0, 4).count.ToString()) + "|" + Try(() => new ComputeBuffer(4, -1).count.ToString());
            ComputeBuffer buffer = new ComputeBuffer(4, 8, ComputeBufferType.Default);
            ComputeBuffer counter = new ComputeBuffer(4, 8, ComputeBufferType.Counter);
            text += "|" + buffer.count + "," + buffer.stride;
            buffer.SetData(new int[40]);
            ComputeBuffer.CopyCount(buffer, counter, 0);
            ComputeBuffer.CopyCount(counter, buffer, 4);
            buffer.Release();
            buffer.Release();
            text += "|" + Try(() => buffer.count.ToString());
            counter.Dispose();
            return text;
        }

        public static string Display()
        {
            Display display = VeltoEngine.Display.main;
            string text = VeltoEngine.Display.displays.Length + "|" + display.systemWidth + "x" + display.systemHeight + ","
                + display.renderingWidth + "x" + display.renderingHeight;
            display.Activate();
            display.SetParams(1, 2, 3, 4);
            Vector3 relative = VeltoEngine.Display.RelativeMouseAt(new Vector3(10, 20, 0));
            text += "|" + relative.x + " " + relative.y + " " + relative.z;
            display.SetRenderingResolution(1280, 720);
            return text;
        }

        public static string DisplaySize() { return VeltoEngine.Display.main.renderingWidth + "x" + VeltoEngine.Display.main.renderingHeight; }

        public static string Billboard(BillboardAsset asset, Mesh preview, Mesh render, BillboardRenderer renderer)
        {
            string text = asset.width + "," + asset.height + "," + asset.bottom + "," + asset.imageCount + "," + asset.vertexCount + ","
                + asset.indexCount;
            asset.width = 4;
            CallInternal(asset, "MakePreviewMesh", preview);
            CallInternal(asset, "MakeRenderMesh", render, 1.0f, 2.0f, 3.0f);
            text += "|" + (asset.material == null);
            renderer.billboard = asset;
            text += "|" + (renderer.billboard == asset);
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            text += "|" + Try(() => { CallInternal(asset, "MakeMaterialProperties", block, null); return "ok"; });
            text += "|" + Try(() => { CallInternal(asset, "MakeMaterialProperties", null, null); return "ok"; });
            return text;
        }
    }
}
