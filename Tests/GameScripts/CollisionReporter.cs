using VeltoEngine;

// Drops a ball onto a floor and reports what it landed on.
public class CollisionReporter : MonoBehaviour
{
    public class Ball : MonoBehaviour
    {
        void OnCollisionEnter(Collision collision)
        {
            Debug.Log("CollisionReporter: the ball hit " + collision.gameObject.name + " through "
                      + collision.collider.GetType().Name);
        }
    }

    void Start()
    {
        GameObject floor = GameObject.CreatePrimitive(PrimitiveType.Cube);
        floor.name = "Floor";
        floor.transform.position = new Vector3(0f, -1f, 20f);
        floor.transform.localScale = new Vector3(10f, 1f, 10f);
        GameObject ball = GameObject.CreatePrimitive(PrimitiveType.Sphere);
        ball.name = "Ball";
        ball.transform.position = new Vector3(0f, 1f, 20f);
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<Ball>();
    }
}
