using VeltoEngine;

// Moves and turns its object the ways a controller does and prints where it ends.
public class TransformMath : MonoBehaviour
{
    void Start()
    {
        transform.position = Vector3.zero;
        transform.rotation = Quaternion.identity;
        transform.Rotate(0, 90, 0);
        transform.Translate(Vector3.forward * 2);
        Vector3 afterMove = transform.position;
        transform.RotateAround(Vector3.zero, Vector3.up, 90);
        Debug.Log("TransformMath: moved to " + afterMove + ", forward " + transform.forward.ToString("F0")
                  + ", around to " + transform.position.ToString("F0") + ", angle " + Mathf.RoundToInt(transform.eulerAngles.y));
    }
}
