using System;
using VeltoEngine;

// The engine's ready-made objects as a game makes them (the builder's plain scene, whose camera
// sits at the origin looking along +z): each primitive kind in a row before the camera under a
// white directional light, and on a plane far to the side a cube with a rigid body dropped from
// 3 m, whose height it reports once two seconds of game time have passed. Lengths are printed in
// whole millimetres: the runtime here has no float formatting.
public class PrimitivesCheck : MonoBehaviour
{
    GameObject m_Dropped;
    bool m_Reported;

    static int Millimetres(float metres)
    {
        return (int)Math.Round(metres * 1000.0f);
    }

    void Start()
    {
        Camera main = Camera.main;
        Console.WriteLine("PrimitivesCheck: main camera " + (main != null ? main.gameObject.name : "none"));
        Console.WriteLine("PrimitivesCheck: Shader.Find(Nope) " + (Shader.Find("Nope") == null ? "null" : "found"));
        Console.WriteLine("PrimitivesCheck: Shader.Find(Standard) "
            + (Shader.Find("Standard") != null ? "found" : "null"));

        GameObject sun = new GameObject("Sun");
        Light light = (Light)sun.AddComponent(typeof(Light));
        light.type = LightType.Directional;
        light.intensity = 1.0f;
        // From above, behind the camera: the faces towards the camera and up are lit.
        sun.transform.rotation = Quaternion.LookRotation(new Vector3(0.3f, -0.6f, 1.0f));

        PrimitiveType[] kinds = { PrimitiveType.Sphere, PrimitiveType.Capsule, PrimitiveType.Cylinder,
            PrimitiveType.Cube, PrimitiveType.Plane, PrimitiveType.Quad };
        for (int i = 0; i < kinds.Length; ++i)
        {
            GameObject primitive = GameObject.CreatePrimitive(kinds[i]);
            // Left to right at x -5, -3, -1, 1, 3, 5, below the middle of the view.
            primitive.transform.position = new Vector3(-5.0f + 2.0f * i, -1.5f, 10.0f);
            if (kinds[i] == PrimitiveType.Plane)
            {
                // Tipped towards the camera and shrunk to a metre.
                primitive.transform.localScale = new Vector3(0.1f, 0.1f, 0.1f);
                primitive.transform.rotation = Quaternion.Euler(-60.0f, 0.0f, 0.0f);
            }
            Console.WriteLine("PrimitivesCheck: made " + primitive.name);
        }

        GameObject ground = GameObject.CreatePrimitive(PrimitiveType.Plane);
        ground.transform.position = new Vector3(100.0f, 0.0f, 0.0f);
        m_Dropped = GameObject.CreatePrimitive(PrimitiveType.Cube);
        m_Dropped.transform.position = new Vector3(100.0f, 3.0f, 0.0f);
        m_Dropped.AddComponent(typeof(Rigidbody));
    }

    void Update()
    {
        if (m_Reported || Time.time < 2.0f)
            return;
        m_Reported = true;
        Console.WriteLine("PrimitivesCheck: dropped cube at y " + Millimetres(m_Dropped.transform.position.y) + " mm");
    }
}
