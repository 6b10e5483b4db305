namespace VeltoEngine
{
    public sealed partial class TerrainData : Object { }
    public sealed partial class TerrainCollider : Collider { }
}
