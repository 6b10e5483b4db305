using System;
using VeltoEngine;
using Object = VeltoEngine.Object;

namespace TestScripts
{
    // Material and shader calls as scripts make them.
    public static class MaterialBindings
    {
        static string Try(Action action)
        {
            try { action(); return "ok"; }
            catch (Exception exception) { return exception.GetType().Name; }
        }

        // The name and keyword calls are written from their descriptions: strings reach the material
        // as its own text types, a null string as the empty one.
        public static string ForwardedText(Material material)
        {
            material.name = "Frosted \u00e9";
            string text = material.name + "|";
            material.name = null;
            text += "[" + material.name + "]|";
            material.EnableKeyword("GLOW_ON");
            text += material.IsKeywordEnabled("GLOW_ON") + "," + material.IsKeywordEnabled("GLOW") + "|";
            material.DisableKeyword("GLOW_ON");
            return text + material.IsKeywordEnabled("GLOW_ON");
        }

        public static string ForwardedTextOfAGoneMaterial(Material material)
        {
            string name = "kept";
            bool enabled = true;
            return Try(() => name = material.name) + "|" + Try(() => material.name = "x") + "|"
                + Try(() => material.EnableKeyword("GLOW_ON")) + "|" + Try(() => enabled = material.IsKeywordEnabled("GLOW_ON"))
                + "|" + (name == null) + "," + enabled;
        }

        public static string FindUnknownShader()
        {
            return (Shader.Find("Nope") == null).ToString();
        }

        public static string Passes(Material material)
        {
            return material.passCount + "," + material.SetPass(-1) + "," + material.SetPass(material.passCount);
        }

        public static string LerpAndCopy(Material material)
        {
            Material start = new Material(material);
            Material end = new Material(material);
            start.SetColor("_Color", new Color { r = 0, g = 0, b = 0, a = 1 });
            end.SetColor("_Color", new Color { r = 1, g = 0.5f, b = 0.25f, a = 1 });
            Material target = new Material(material);
            target.Lerp(start, end, 1.5f);
            Color high = target.GetColor("_Color");
            target.Lerp(start, end, -1);
            Color low = target.GetColor("_Color");
            target.Lerp(start, end, 0.5f);
            Color half = target.GetColor("_Color");
            target.CopyPropertiesFromMaterial(null);
            target.CopyPropertiesFromMaterial(end);
            string text = high.r + "/" + high.g + "/" + high.b + "," + low.r + "," + half.r + "," + target.GetColor("_Color").g;
            Object.DestroyImmediate(start);
            Object.DestroyImmediate(end);
            Object.DestroyImmediate(target);
            return text;
        }

        public static string TexturePlacement(Material material)
        {
            material.SetTextureScale("_MainTex", new Vector2 { x = 2, y = 3 });
            material.SetTextureOffset("_MainTex", new Vector2 { x = 0.5f, y = 0.25f });
            material.SetTextureScale("_MainTex", new Vector2 { x = 4, y = 5 });
            Vector2 scale = material.GetTextureScale("_MainTex");
            Vector2 offset = material.GetTextureOffset("_MainTex");
            return scale.x + "/" + scale.y + "," + offset.x + "/" + offset.y;
        }

        public static string Keywords(Material material)
        {
            Shader.EnableKeyword("BINDING_TEST_ON");
            string text = Shader.IsKeywordEnabled("BINDING_TEST_ON") + "," + Shader.IsKeywordEnabled("BINDING_TEST_NEVER");
            Shader.DisableKeyword("BINDING_TEST_ON");
            text += "," + Shader.IsKeywordEnabled("BINDING_TEST_ON");
            material.shaderKeywords = new string[] { "B_ON", "A_ON" };
            text += "," + string.Join(" ", material.shaderKeywords) + "," + material.IsKeywordEnabled("A_ON");
            material.shaderKeywords = null;
            text += "," + material.shaderKeywords.Length;
            material.renderQueue = 2100;
            text += "," + material.renderQueue + "," + (material.shader != null) + "," + material.HasProperty("_Color");
            return text;
        }

        public static string PropertyIds()
        {
            int glow = Shader.PropertyToID("_BindingGlow");
            return (glow == Shader.PropertyToID("_BindingGlow")) + "," + (glow != Shader.PropertyToID("_BindingNone")) + ","
                + glow;
        }

        public static string Tags(Material material)
        {
            material.SetOverrideTag("RenderType", "Opaque");
            return material.GetTag("RenderType", true, "none") + "," + material.GetTag("Missing", false, "fallback");
        }

        // The tag sits only in the second subshader: searching the fallbacks finds it, asking the
        // active subshader alone does not.
        public static string TagsOfTheFallbacks(Material material)
        {
            return material.GetTag("BindingLayer", true, "none") + "," + material.GetTag("BindingLayer", false, "none") + ","
                + material.GetTag("RenderType", false, "none");
        }

        public static string Variants(Shader shader)
        {
            ShaderVariantCollection collection = new ShaderVariantCollection();
            ShaderVariantCollection.ShaderVariant variant = new ShaderVariantCollection.ShaderVariant(
                shader, VeltoEngine.Rendering.PassType.Normal, "A_ON");
            string text = collection.Add(variant) + "," + collection.Contains(variant) + "," + collection.variantCount + ","
                + collection.shaderCount;
            collection.Clear();
            text += "," + collection.variantCount;
            Object.DestroyImmediate(collection);
            return text;
        }
    }
}
