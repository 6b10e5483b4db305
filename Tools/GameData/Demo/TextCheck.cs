using System;
using VeltoEngine;

// Text as a game shows it: a white TextMesh "Hello" in the built-in font ten metres before the
// camera (which sits at the origin looking along +z), and a GUIText "Score" at (0.5, 0.8) of the
// screen through the camera's GUI layer. A few frames on, it prints each text's box in whole
// screen pixels from the lower left (x0 y0 x1 y1), so a screenshot can be checked against it.
public class TextCheck : MonoBehaviour
{
    TextMesh m_Mesh;
    GUIText m_Label;
    int m_Frames;

    void Start()
    {
        Camera main = Camera.main;
        if (main.GetComponent(typeof(GUILayer)) == null)
            main.gameObject.AddComponent(typeof(GUILayer));

        GameObject hello = new GameObject("Hello");
        m_Mesh = (TextMesh)hello.AddComponent(typeof(TextMesh));
        m_Mesh.text = "Hello";
        m_Mesh.anchor = TextAnchor.MiddleCenter;
        m_Mesh.color = Color.white;
        MeshRenderer renderer = (MeshRenderer)hello.GetComponent(typeof(MeshRenderer));
        renderer.sharedMaterial = m_Mesh.font.material;
        hello.transform.position = new Vector3(0.0f, 0.0f, 10.0f);

        GameObject score = new GameObject("Score");
        score.transform.position = new Vector3(0.5f, 0.8f, 0.0f);
        m_Label = (GUIText)score.AddComponent(typeof(GUIText));
        m_Label.text = "Score";
        m_Label.anchor = TextAnchor.MiddleCenter;
        m_Label.fontSize = 32;
        m_Label.color = Color.white;
        Console.WriteLine("TextCheck: font " + m_Mesh.font.name + " dynamic " + m_Mesh.font.dynamic);
    }

    static string Box(float x0, float y0, float x1, float y1)
    {
        return (int)Math.Floor(x0) + " " + (int)Math.Floor(y0) + " " + (int)Math.Ceiling(x1) + " " + (int)Math.Ceiling(y1);
    }

    void Update()
    {
        // The atlas and the meshes settle in the first frames; the box is read once they are drawn.
        if (++m_Frames != 5)
            return;
        Camera main = Camera.main;
        Bounds bounds = m_Mesh.GetComponent<MeshRenderer>().bounds;
        Vector3 low = main.WorldToScreenPoint(bounds.min);
        Vector3 high = main.WorldToScreenPoint(bounds.max);
        Console.WriteLine("TextCheck: mesh box " + Box(Math.Min(low.x, high.x), Math.Min(low.y, high.y),
            Math.Max(low.x, high.x), Math.Max(low.y, high.y)));
        Rect rect = m_Label.GetScreenRect(main);
        Console.WriteLine("TextCheck: gui box " + Box(rect.xMin, rect.yMin, rect.xMax, rect.yMax));
        Console.WriteLine("TextCheck: shown");
    }
}
