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

    public interface ISerializationCallbackReceiver
    {
        void OnBeforeSerialize();
        void OnAfterDeserialize();
    }

    internal class AttributeHelperEngine
    {
        public static Type GetParentTypeDisallowingMultipleInclusion(Type type) { return null; }
        public static Type[] GetRequiredComponents(Type klass) { return null; }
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
