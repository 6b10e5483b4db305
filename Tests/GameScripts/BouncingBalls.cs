using System.Collections.Generic;
using VeltoEngine;

// Balls of bounciness 0, 0.5 and 1 in each combine mode fall 2.75 m onto floors of bounciness 1
// and say how high they come back.
public class BouncingBalls : MonoBehaviour
{
    const float Drop = 2.75f;

    class Ball
    {
        public string name;
        public Rigidbody body;
        public bool rising;
        public bool done;
        public float highest;
    }

    readonly List<Ball> balls = new List<Ball>();
    int reported;

    void Start()
    {
        PhysicMaterial floorMaterial = new PhysicMaterial("floor");
        floorMaterial.bounciness = 1f;
        PhysicMaterialCombine[] modes = {
            PhysicMaterialCombine.Average, PhysicMaterialCombine.Minimum, PhysicMaterialCombine.Multiply,
            PhysicMaterialCombine.Maximum
        };
        foreach (float bounciness in new[] { 0f, 0.5f, 1f })
        {
            foreach (PhysicMaterialCombine mode in modes)
            {
                float x = balls.Count * 3f;
                GameObject floor = GameObject.CreatePrimitive(PrimitiveType.Cube);
                floor.transform.position = new Vector3(x, -0.5f, 30f);
                floor.transform.localScale = new Vector3(2f, 1f, 2f);
                floor.GetComponent<Collider>().sharedMaterial = floorMaterial;

                GameObject sphere = GameObject.CreatePrimitive(PrimitiveType.Sphere);
                sphere.transform.position = new Vector3(x, Drop + 0.5f, 30f);
                PhysicMaterial material = new PhysicMaterial("ball");
                material.bounciness = bounciness;
                material.bounceCombine = mode;
                sphere.GetComponent<Collider>().sharedMaterial = material;
                Rigidbody body = sphere.AddComponent<Rigidbody>();
                body.drag = 0f;
                body.angularDrag = 0f;
                Ball ball = new Ball();
                ball.name = "bounciness " + bounciness + " " + mode;
                ball.body = body;
                balls.Add(ball);
            }
        }
    }

    void FixedUpdate()
    {
        foreach (Ball ball in balls)
        {
            if (ball.done)
                continue;
            float bottom = ball.body.position.y - 0.5f;
            float vy = ball.body.velocity.y;
            if (vy > 0f)
                ball.rising = true;
            if (ball.rising)
                ball.highest = Mathf.Max(ball.highest, bottom);
            // Down until it turns, then up to where it turns again; a ball that stays down is done
            // once the others have had time to come back.
            if ((ball.rising && vy <= 0f) || Time.time > 3f)
            {
                ball.done = true;
                reported++;
                Debug.Log("BouncingBalls: " + ball.name + " from " + Drop.ToString("F2") + " to "
                          + ball.highest.ToString("F3"));
            }
        }
        if (reported == balls.Count)
        {
            reported++;
            Debug.Log("BouncingBalls: done");
        }
    }
}
