using System;
using System.Reflection;
using VeltoEngine;
using VeltoEngine.Rendering;

namespace TestScripts
{
    // Command buffers as scripts record and attach them; exceptions come back as "Type:message".
    public static class CommandBufferBindings
    {
        static string Try(Action action)
        {
            try { action(); return "ok"; }
            catch (Exception exception) { return exception.GetType().Name + ":" + exception.Message; }
        }

        // One recording per case; the test records the same natively and compares the bytes.
        public static CommandBuffer Record(int which)
        {
            CommandBuffer buffer = new CommandBuffer();
            Color color = new Color(0.25f, 0.5f, 0.75f, 1.0f);
            RenderTargetIdentifier depth = BuiltinRenderTextureType.Depth;
            switch (which)
            {
                case 0: buffer.ClearRenderTarget(false, true, color, 0.5f); break;
                case 1: buffer.ClearRenderTarget(true, false, color, 0.5f); break;
                case 2: buffer.ClearRenderTarget(true, true, color, 0.5f); break;
                case 3: buffer.ClearRenderTarget(false, false, color, 0.5f); break;
                case 4: buffer.GetTemporaryRT(7, 64, 32, 24, FilterMode.Bilinear, RenderTextureFormat.ARGBHalf); break;
                case 5: buffer.GetTemporaryRT(7, 64, 32, 16, FilterMode.Bilinear, RenderTextureFormat.ARGBHalf); break;
                case 6: buffer.GetTemporaryRT(7, 64, 32, 0, FilterMode.Bilinear, RenderTextureFormat.ARGBHalf); break;
                case 7: buffer.GetTemporaryRT(7, 64, 32, -8, FilterMode.Bilinear, RenderTextureFormat.ARGBHalf); break;
                case 8: buffer.SetRenderTarget(Targets(8), depth); break;
                case 9: buffer.SetRenderTarget(Targets(9), depth); break;
                case 10: buffer.SetRenderTarget(Targets(0), depth); break;
                case 11: buffer.SetRenderTarget((RenderTargetIdentifier[])null, depth); break;
                case 12: buffer.DrawProceduralIndirect(new Matrix4x4(), null, 0, MeshTopology.Triangles, null); break;
                case 13: buffer.SetGlobalColor(5, color); break;
                case 14: buffer.Blit((Texture)null, BuiltinRenderTextureType.CameraTarget); break;
                case 15: buffer.SetRenderTarget(new RenderTargetIdentifier(3), depth, 2, CubemapFace.NegativeY); break;
                case 16: buffer.SetRenderTarget(Targets(3), depth); break;
            }
            return buffer;
        }

        static RenderTargetIdentifier[] Targets(int count)
        {
            RenderTargetIdentifier[] targets = new RenderTargetIdentifier[count];
            for (int index = 0; index < count; ++index)
                targets[index] = new RenderTargetIdentifier(100 + index);
            return targets;
        }

        public static string Life()
        {
            CommandBuffer buffer = new CommandBuffer();
            string text = buffer.name + "|" + buffer.sizeInBytes;
            buffer.name = "Effects";
            buffer.SetGlobalFloat(3, 2.0f);
            text += "|" + (buffer.sizeInBytes > 0) + "," + buffer.name;
            buffer.Clear();
            text += "|" + buffer.sizeInBytes + "," + buffer.name;
            buffer.Dispose();
            buffer.Dispose();
            text += "|" + Try(() => buffer.Clear()) + "|" + Try(() => { string name = buffer.name; });
            return text;
        }

        public static CommandBuffer Make() { return new CommandBuffer(); }
        public static void Dispose(CommandBuffer buffer) { buffer.Dispose(); }

        // The same buffer twice on one event, then removed once.
        public static string Twice(Camera camera, CommandBuffer buffer)
        {
            camera.AddCommandBuffer(CameraEvent.BeforeForwardOpaque, buffer);
            camera.AddCommandBuffer(CameraEvent.BeforeForwardOpaque, buffer);
            CommandBuffer[] held = camera.GetCommandBuffers(CameraEvent.BeforeForwardOpaque);
            string text = camera.commandBufferCount + "," + held.Length;
            foreach (CommandBuffer copy in held)
                copy.Dispose();
            camera.RemoveCommandBuffer(CameraEvent.BeforeForwardOpaque, buffer);
            return text + "|" + camera.commandBufferCount;
        }

        public static void Attach(Camera camera, CommandBuffer buffer) { camera.AddCommandBuffer(CameraEvent.AfterEverything, buffer); }
        public static void AttachToLight(Light light, CommandBuffer buffer) { light.AddCommandBuffer(LightEvent.AfterShadowMap, buffer); }
    }

    // Rect transform layout values as scripts set them.
    public static class RectTransformBindings
    {
        static string Pair(Vector2 value) { return value.x + " " + value.y; }

        public static string Layout(RectTransform transform)
        {
            transform.anchorMin = new Vector2(0.0f, 0.0f);
            transform.anchorMax = new Vector2(0.0f, 0.0f);
            transform.pivot = new Vector2(0.5f, 0.5f);
            transform.sizeDelta = new Vector2(100.0f, 50.0f);
            transform.anchoredPosition = new Vector2(10.0f, 20.0f);
            Rect rect = transform.rect;
            string text = Pair(transform.anchorMin) + "," + Pair(transform.anchorMax) + "," + Pair(transform.pivot) + ","
                + Pair(transform.sizeDelta) + "," + Pair(transform.anchoredPosition) + "|"
                + rect.x + " " + rect.y + " " + rect.width + " " + rect.height;
            // The driven values are the layout components' (internal to the engine's assembly).
            PropertyInfo properties = typeof(RectTransform).GetProperty("drivenProperties", BindingFlags.Instance | BindingFlags.NonPublic);
            PropertyInfo driver = typeof(RectTransform).GetProperty("drivenByObject", BindingFlags.Instance | BindingFlags.NonPublic);
            properties.SetValue(transform, (DrivenTransformProperties)5, null);
            driver.SetValue(transform, transform, null);
            return text + "|" + (int)(DrivenTransformProperties)properties.GetValue(transform, null) + "," + (driver.GetValue(transform, null) == null);
        }

        public static void SetAnchoredPosition(RectTransform transform, float x, float y) { transform.anchoredPosition = new Vector2(x, y); }

        public static string ReadDestroyed(RectTransform transform)
        {
            try { return Pair(transform.pivot); }
            catch (Exception exception) { return exception.GetType().Name + "|" + exception.Message; }
        }
    }
}
