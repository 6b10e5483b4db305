namespace VeltoEngine
{
    // The shape, size, images and material of a camera-facing stand-in for a distant object.
    public sealed partial class BillboardAsset : Object { }

    // Draws a billboard asset where its game object stands.
    public sealed partial class BillboardRenderer : Renderer { }
}
