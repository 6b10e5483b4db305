namespace VeltoEngine
{
    public sealed partial class ProceduralMaterial : Material
    {
        ProceduralMaterial() : base((Shader)null) { }
    }

    internal static partial class RuntimeUndo
    {
    }
}
