namespace VeltoEngine
{
    // Real-time global illumination settings; this player runs none, so they read as neutral
    // values. The renderer and terrain arguments are the components the calls are about.
    public sealed partial class DynamicGI
    {
        public static void SetEmissive(Component renderer, Color color) { INTERNAL_CALL_SetEmissive(renderer, ref color); }
        public static void UpdateMaterials(Component renderer) { UpdateMaterialsForRenderer(renderer); }
        public static void UpdateMaterials(Component terrain, float x, float y, float width, float height)
        {
            Rect uvBounds = new Rect { x = x, y = y, width = width, height = height };
            INTERNAL_CALL_UpdateMaterialsForTerrain(terrain, ref uvBounds);
        }
    }

    public enum WindZoneMode { Directional = 0, Spherical = 1 }

    // A wind zone: where wind blows from and how strongly, for trees and particles.
    public sealed partial class WindZone : Component { }
}

namespace VeltoEngineInternal
{
    public enum GITextureType { Charting = 0, Albedo = 1, Emissive = 2, Irradiance = 3, Directionality = 4, Baked = 5, BakedDirectional = 6, InputWorkspace = 7 }

    public sealed partial class GIDebugVisualisation { }
}
