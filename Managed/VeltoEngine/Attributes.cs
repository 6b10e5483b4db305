using System;

namespace VeltoEngine
{
    [AttributeUsage(AttributeTargets.Field)] public sealed class SerializeField : Attribute { }
    [AttributeUsage(AttributeTargets.Class)] public sealed class SerializePrivateVariables : Attribute { }
    [AttributeUsage(AttributeTargets.Class)] public sealed class SharedBetweenAnimatorsAttribute : Attribute { }
    [AttributeUsage(AttributeTargets.Method)] public sealed class RPC : Attribute { }
    [AttributeUsage(AttributeTargets.Method)] public sealed class ImageEffectOpaque : Attribute { }
    [AttributeUsage(AttributeTargets.Method)] public sealed class ImageEffectTransformsToLDR : Attribute { }
    [AttributeUsage(AttributeTargets.Field)] public sealed class HideInInspector : Attribute { }
    [AttributeUsage(AttributeTargets.Assembly)] public sealed class AssemblyIsEditorAssembly : Attribute { }

    // Inspector hints on fields: the player keeps them for scripts that read them back.
    public abstract class PropertyAttribute : Attribute
    {
        public int order { get; set; }
    }
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = true)]
    public class HeaderAttribute : PropertyAttribute
    {
        public readonly string header;
        public HeaderAttribute(string header) { this.header = header; }
    }
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public sealed class RangeAttribute : PropertyAttribute
    {
        public readonly float min;
        public readonly float max;
        public RangeAttribute(float min, float max) { this.min = min; this.max = max; }
    }
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public class TooltipAttribute : PropertyAttribute
    {
        public readonly string tooltip;
        public TooltipAttribute(string tooltip) { this.tooltip = tooltip; }
    }
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = true)]
    public class SpaceAttribute : PropertyAttribute
    {
        public readonly float height;
        public SpaceAttribute() { height = 8f; }
        public SpaceAttribute(float height) { this.height = height; }
    }
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public sealed class MultilineAttribute : PropertyAttribute
    {
        public readonly int lines;
        public MultilineAttribute() { lines = 3; }
        public MultilineAttribute(int lines) { this.lines = lines; }
    }
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public sealed class TextAreaAttribute : PropertyAttribute
    {
        public readonly int minLines;
        public readonly int maxLines;
        public TextAreaAttribute() { minLines = 3; maxLines = 3; }
        public TextAreaAttribute(int minLines, int maxLines) { this.minLines = minLines; this.maxLines = maxLines; }
    }

    public interface ISerializationCallbackReceiver
    {
        void OnBeforeSerialize();
        void OnAfterDeserialize();
    }

    internal class AttributeHelperEngine
    {
        // The nearest class from the type up to MonoBehaviour that allows one per game object.
        public static Type GetParentTypeDisallowingMultipleInclusion(Type type)
        {
            for (; type != null && type != typeof(MonoBehaviour); type = type.BaseType)
            {
                if (type.IsDefined(typeof(DisallowMultipleComponent), false))
                    return type;
            }
            return null;
        }

        // Every type the class and its bases require, in declaration order; null when none.
        public static Type[] GetRequiredComponents(Type klass)
        {
            var required = new System.Collections.Generic.List<Type>();
            for (Type type = klass; type != null && type != typeof(MonoBehaviour); type = type.BaseType)
            {
                foreach (RequireComponent attribute in type.GetCustomAttributes(typeof(RequireComponent), false))
                {
                    foreach (Type one in new[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 })
                    {
                        if (one != null && !required.Contains(one))
                            required.Add(one);
                    }
                }
            }
            return required.Count > 0 ? required.ToArray() : null;
        }

        public static bool CheckIsEditorScript(Type klass) { return false; }
    }
}

namespace VeltoEngine.Serialization
{
    [AttributeUsage(AttributeTargets.Field, AllowMultiple = true)]
    public class FormerlySerializedAsAttribute : Attribute
    {
        string m_OldName;
        public FormerlySerializedAsAttribute(string oldName) { m_OldName = oldName; }
        public string oldName { get { return m_OldName; } }
    }
}
