using System;
using VeltoEngine;

// Canvas UI as a game shows it: two overlay canvases, each with one white quad of 100 x 100 canvas
// units drawn in the default UI material, the first quad left of the screen's centre and the
// second right of it under a canvas group of alpha 0.5. The quads sit at x -200..-100 and
// 100..200, y -50..50 from the centre; it prints the screen size so a screenshot can be checked.
public class CanvasCheck : MonoBehaviour
{
    int m_Frames;

    static Mesh Quad(float x0, float y0, float x1, float y1)
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(x0, y0, 0), new Vector3(x0, y1, 0), new Vector3(x1, y1, 0), new Vector3(x1, y0, 0) };
        mesh.triangles = new int[] { 0, 1, 2, 2, 3, 0 };
        return mesh;
    }

    static Canvas MakeOverlay(string name, int order)
    {
        GameObject root = new GameObject(name);
        root.AddComponent(typeof(RectTransform));
        Canvas canvas = (Canvas)root.AddComponent(typeof(Canvas));
        canvas.renderMode = RenderMode.ScreenSpaceOverlay;
        canvas.sortingOrder = order;
        return canvas;
    }

    static void AddQuad(Canvas canvas, float x0, float x1)
    {
        GameObject element = new GameObject(canvas.name + " quad");
        element.AddComponent(typeof(RectTransform));
        element.transform.SetParent(canvas.transform, false);
        CanvasRenderer renderer = (CanvasRenderer)element.AddComponent(typeof(CanvasRenderer));
        renderer.SetMesh(Quad(x0, -50, x1, 50));
        renderer.SetMaterial(Canvas.GetDefaultCanvasMaterial(), Texture2D.whiteTexture);
    }

    void Start()
    {
        Canvas white = MakeOverlay("White", 0);
        AddQuad(white, -200, -100);
        Canvas faded = MakeOverlay("Faded", 1);
        CanvasGroup group = (CanvasGroup)faded.gameObject.AddComponent(typeof(CanvasGroup));
        group.alpha = 0.5f;
        AddQuad(faded, 100, 200);
        Console.WriteLine("CanvasCheck: material " + Canvas.GetDefaultCanvasMaterial().name);
    }

    void Update()
    {
        if (++m_Frames == 3)
            Console.WriteLine("CanvasCheck: screen " + Screen.width + " " + Screen.height);
    }
}
