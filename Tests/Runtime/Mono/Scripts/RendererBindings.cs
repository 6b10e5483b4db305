using System;
using System.Collections.Generic;
using VeltoEngine;
using Object = VeltoEngine.Object;
using VeltoEngine.Rendering;

namespace TestScripts
{
    // Renderer and property block calls as scripts make them; exceptions come back as "Type:message".
    public static class RendererBindings
    {
        static string Caught(Exception exception)
        {
            return exception.GetType().Name + ":" + exception.Message;
        }

        public static string Flags(Renderer renderer)
        {
            renderer.sortingOrder = 40000;
            string text = renderer.sortingOrder.ToString();
            renderer.shadowCastingMode = ShadowCastingMode.ShadowsOnly;
            text += "," + renderer.castShadows;
            renderer.castShadows = false;
            text += "," + (int)renderer.shadowCastingMode;
            renderer.useLightProbes = true;
            text += "," + renderer.useLightProbes;
            renderer.receiveShadows = false;
            text += "," + renderer.receiveShadows + "," + renderer.isPartOfStaticBatch;
            return text;
        }

        // Two materials, the second destroyed before they are given.
        public static string Materials(Renderer renderer, Material first, Material second)
        {
            string text = (renderer.sharedMaterial == null) + "," + renderer.sharedMaterials.Length;
            renderer.sharedMaterial = first;
            text += "," + renderer.sharedMaterials.Length + "," + (renderer.sharedMaterial == first);
            Object.DestroyImmediate(second);
            renderer.sharedMaterials = new Material[] { first, second };
            Material[] slots = renderer.sharedMaterials;
            text += "," + slots.Length + "," + (slots[0] == first) + "," + ((object)slots[1] == null);
            try { renderer.sharedMaterials = null; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            return text;
        }

        public static string PropertyBlocks(Renderer renderer)
        {
            int id = Shader.PropertyToID("_Glow");
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            string text = block.isEmpty.ToString();
            block.SetFloat(id, 2.5f);
            block.SetVector("_Offset", new Vector4 { x = 1, y = 2, z = 3, w = 4 });
            text += "," + block.isEmpty + "," + block.GetFloat(id) + "," + block.GetVector("_Offset").z + "," + block.GetFloat("_None")
                + "," + block.GetMatrix("_None").m33 + "," + (block.GetTexture("_None") == null);
            try { block.SetTexture(id, null); }
            catch (Exception exception) { text += "|" + Caught(exception); }
            renderer.SetPropertyBlock(block);
            MaterialPropertyBlock copy = new MaterialPropertyBlock();
            renderer.GetPropertyBlock(copy);
            text += "|" + copy.GetFloat(id);
            renderer.SetPropertyBlock(null);
            renderer.GetPropertyBlock(copy);
            text += "," + copy.isEmpty;
            return text;
        }

        // After DestroyBlock every call raises, and destroying again (the finaliser) releases nothing.
        public static string DestroyedBlock()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.SetFloat("_Glow", 1);
            System.Reflection.MethodInfo destroy = typeof(MaterialPropertyBlock).GetMethod("DestroyBlock",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);
            destroy.Invoke(block, null);
            destroy.Invoke(block, null);
            string text = "";
            try { block.SetFloat("_Glow", 2); text += "none"; }
            catch (Exception exception) { text += Caught(exception); }
            try { text += block.isEmpty; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            return text;
        }

        public static string NullDestination(Renderer renderer)
        {
            try { renderer.GetPropertyBlock(null); return "none"; }
            catch (Exception exception) { return Caught(exception); }
        }

        public static string ReflectionProbes(Renderer renderer)
        {
            List<ReflectionProbeBlendInfo> list = new List<ReflectionProbeBlendInfo>();
            list.Add(new ReflectionProbeBlendInfo());
            renderer.GetClosestReflectionProbes(list);
            string text = list.Count.ToString();
            try { renderer.GetClosestReflectionProbes(null); text += "|none"; }
            catch (Exception exception) { text += "|" + exception.GetType().Name; }
            return text;
        }

        public static string Bounds(Renderer renderer)
        {
            Bounds bounds = renderer.bounds;
            return bounds.center.x + " " + bounds.center.y + " " + bounds.center.z + " " + bounds.extents.x + " "
                + bounds.extents.y + " " + bounds.extents.z;
        }
    }
}
