using VeltoEngine;

// Gives shapes colliders from code, as a level script does: each new collider wraps the shape it is
// added to rather than taking a unit size.
public class ColliderFitter : MonoBehaviour
{
    void Start()
    {
        GameObject pillar = GameObject.CreatePrimitive(PrimitiveType.Cylinder);
        pillar.transform.position = new Vector3(-4f, 1f, 0f);
        BoxCollider box = pillar.AddComponent<BoxCollider>();
        GameObject post = GameObject.CreatePrimitive(PrimitiveType.Capsule);
        post.transform.position = new Vector3(4f, 1f, 0f);
        SphereCollider sphere = post.AddComponent<SphereCollider>();
        Debug.Log("ColliderFitter: box " + box.size + " at " + box.center + ", sphere " + sphere.radius);
    }
}
