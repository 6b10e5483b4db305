using VeltoEngine;

// A ball pushed along +x each fixed step, written as controllers of a rigid body are: it takes the
// Rigidbody it requires in Start and never checks for it. The builder gives a game object it
// places this on the body and the counter the script requires, as AddComponent would.
[RequireComponent(typeof(Rigidbody))]
[RequireComponent(typeof(RollCounter))]
public class RollingBall : MonoBehaviour
{
    Rigidbody body;
    RollCounter counter;

    void Start()
    {
        body = GetComponent<Rigidbody>();
        counter = GetComponent<RollCounter>();
        Debug.Log("RollingBall: " + (body != null ? "has" : "lacks") + " its Rigidbody and "
            + (counter != null ? "has" : "lacks") + " its RollCounter");
    }

    void FixedUpdate()
    {
        body.AddForce(Vector3.right * 10.0f);
        if (++counter.steps == 10)
            Debug.Log("RollingBall: rolled 10 steps, moving at " + body.velocity.x.ToString("F1") + " m/s");
    }
}

// Counts the steps its ball was pushed; the body it counts for needs it.
[RequireComponent(typeof(Rigidbody))]
public class RollCounter : MonoBehaviour
{
    public int steps;
}
