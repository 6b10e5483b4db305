using System;
using VeltoEngine;
using Object = VeltoEngine.Object;
using VeltoEngine.Rendering;

namespace TestScripts
{
    // Light calls as scripts make them; exceptions come back as "Type:message".
    public static class LightBindings
    {
        static string Caught(Exception exception)
        {
            return exception.GetType().Name + ":" + exception.Message;
        }

        static string Try(Action action)
        {
            try { action(); return "ok"; }
            catch (Exception exception) { return Caught(exception); }
        }

        public static string Checks(Light light)
        {
            string text = Try(() => light.shadows = (LightShadows)3) + "|" + Try(() => light.shadows = (LightShadows)(-1)) + "|"
                + Try(() => light.shadows = LightShadows.Soft) + "|" + Try(() => light.renderMode = (LightRenderMode)3) + "|"
                + light.shadows + "," + light.renderMode;
            light.range = -5;
            light.shadowSoftness = 9;
            text += "|" + light.range + "," + light.shadowSoftness + "," + light.shadowSoftnessFade;
            return text;
        }

        public static string Forwards(Light light)
        {
            light.type = LightType.Spot;
            light.intensity = 2.5f;
            light.bounceIntensity = 0.5f;
            light.color = new Color(0.25f, 0.5f, 0.75f, 1.0f);
            return light.type + "|" + light.intensity + "|" + light.bounceIntensity + "|" + light.color.b;
        }

        public static string ForwardsOfAGoneLight(Light light)
        {
            Color color = Color.white;
            float intensity = 9.0f;
            Action[] calls = { () => light.intensity = 1.0f, () => intensity = light.intensity,
                () => light.type = LightType.Point, () => light.color = Color.red, () => color = light.color };
            string text = "";
            foreach (Action call in calls)
                text += Try(call) + "|";
            return text + intensity + "," + color.r;
        }

        public static string Cookie(Light light, Texture texture)
        {
            // A spot light takes a square 2D cookie.
            light.type = LightType.Spot;
            light.cookie = texture;
            string text = (light.cookie == texture) + ",";
            light.cookie = null;
            text += (light.cookie == null) + ",";
            light.cookie = texture;
            return text + (light.cookie == texture);
        }

        public static string CookieOfAGoneTexture(Light light, Texture texture)
        {
            light.cookie = texture;
            return ReferenceEquals(light.cookie, null).ToString();
        }

        public static string CookieOfAGoneLight(Light light, Texture texture)
        {
            Texture cookie = texture;
            return Try(() => light.cookie = texture) + "|" + Try(() => cookie = light.cookie) + "|" + (cookie == texture);
        }

        public static string Mask(Light light, int mask)
        {
            light.cullingMask = mask;
            return light.cullingMask.ToString();
        }

        public static string ShadowFields(Light light)
        {
            light.shadowBias = 0.25f;
            light.shadowStrength = 0.5f;
            return light.shadowBias + "," + light.shadowStrength + "," + light.shadows;
        }

        public static string ShadowFieldsOfAGoneLight(Light light)
        {
            float bias = 9.0f;
            Action[] calls = { () => light.shadowBias = 1.0f, () => bias = light.shadowBias, () => light.shadows.ToString() };
            string text = "";
            foreach (Action call in calls)
                text += Try(call) + "|";
            return text + bias;
        }

        public static string Queries(Light light)
        {
            Light[] onLayer = Light.GetLights(light.type, 31);
            Light[] past = Light.GetLights(light.type, 32);
            Light[] other = Light.GetLights(LightType.Area, 31);
            return onLayer.Length + "," + (onLayer.Length > 0 && onLayer[0] == light) + "," + past.Length + "," + other.Length;
        }

        public static string CommandBuffers(Light light)
        {
            string text = Try(() => light.AddCommandBuffer((LightEvent)4, null)) + "|" + Try(() => light.RemoveCommandBuffers((LightEvent)(-1)));
            CommandBuffer released = new CommandBuffer();
            released.Release();
            light.AddCommandBuffer(LightEvent.AfterShadowMap, released);
            text += "|" + light.commandBufferCount + "," + light.GetCommandBuffers(LightEvent.AfterShadowMap).Length;
            return text;
        }
    }
}
