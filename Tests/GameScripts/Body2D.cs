using System.Collections;
using VeltoEngine;

// A 2D body pushed by velocity, force and a kinematic move, and where each took it.
public class Body2D : MonoBehaviour
{
    IEnumerator Start()
    {
        Rigidbody2D body = gameObject.AddComponent<Rigidbody2D>();
        body.gravityScale = 0f;
        body.position = new Vector2(1f, 0f);
        body.velocity = new Vector2(2f, 0f);
        yield return new WaitForSeconds(0.5f);
        bool moved = body.position.x > 1.5f;
        body.velocity = Vector2.zero;
        body.AddForce(new Vector2(0f, body.mass * 4f), ForceMode2D.Impulse);
        yield return new WaitForFixedUpdate();
        bool pushed = body.velocity.y > 3.9f && body.velocity.y < 4.1f;
        Vector2 relative = body.GetRelativePoint(new Vector2(1f, 0f)) - body.position;
        body.isKinematic = true;
        body.MovePosition(new Vector2(-3f, 2f));
        yield return new WaitForFixedUpdate();
        yield return new WaitForFixedUpdate();
        Debug.Log("Body2D: moved " + moved + ", pushed " + pushed + ", relative " + relative.ToString("F0")
                  + ", placed at " + body.position.ToString("F0"));
    }
}
