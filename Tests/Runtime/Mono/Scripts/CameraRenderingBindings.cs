using System;
using System.Reflection;
using VeltoEngine;
using Object = VeltoEngine.Object;
using VeltoEngine.Rendering;

namespace TestScripts
{
    // Camera lists, rendering and command-buffer calls as scripts make them; exceptions come back
    // as "Type:message".
    public static class CameraRenderingBindings
    {
        static string Try(Func<string> action)
        {
            try { return action(); }
            catch (Exception exception) { return exception.GetType().Name + ":" + exception.Message; }
        }

        static string Names(Camera[] cameras)
        {
            string text = "";
            foreach (Camera camera in cameras)
                text += (text.Length > 0 ? " " : "") + (camera != null ? camera.name : "null");
            return text;
        }

        public static string Lists()
        {
            string text = Camera.allCamerasCount + ":" + Names(Camera.allCameras);
            Camera[] exact = new Camera[Camera.allCamerasCount];
            text += "|" + Camera.GetAllCameras(exact) + ":" + Names(exact);
            Camera[] longer = new Camera[Camera.allCamerasCount + 1];
            text += "|" + Camera.GetAllCameras(longer) + ":" + Names(longer);
            text += "|" + Try(() => Camera.GetAllCameras(new Camera[Camera.allCamerasCount - 1]).ToString());
            return text;
        }

        public static string CommandBuffers(Camera camera)
        {
            string text = Try(() => { camera.AddCommandBuffer((CameraEvent)23, new CommandBuffer()); return "ok"; });
            text += "|" + Try(() => { camera.RemoveCommandBuffers((CameraEvent)(-1)); return "ok"; });
            CommandBuffer released = new CommandBuffer();
            released.Release();
            camera.AddCommandBuffer(CameraEvent.BeforeForwardOpaque, released);
            text += "|" + camera.commandBufferCount + "," + camera.GetCommandBuffers(CameraEvent.BeforeForwardOpaque).Length;
            return text;
        }

        public static string Refusals(Camera camera)
        {
            camera.CopyFrom(null);
            camera.SetTargetBuffers(new RenderBuffer[9], new RenderBuffer());
            camera.SetTargetBuffers(new RenderBuffer[0], new RenderBuffer());
            bool cube = camera.RenderToCubemap((Cubemap)null);
            Ray still = new Ray(new Vector3(), new Vector3());
            // The engine's mouse events cast these; a still ray and a zero distance cast nothing.
            BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Instance;
            object hit = typeof(Camera).GetMethod("RaycastTry", flags).Invoke(camera,
                new object[] { still, 100f, -1, QueryTriggerInteraction.UseGlobal });
            object hit2D = typeof(Camera).GetMethod("RaycastTry2D", flags).Invoke(camera,
                new object[] { new Ray(new Vector3(), new Vector3 { z = 1 }), 0f, -1 });
            return cube + "," + (hit == null) + "," + (hit2D == null);
        }
    }
}
