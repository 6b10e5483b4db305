using System.Collections;
using VeltoEngine;

// A camera rig that follows a moving target, keeping its offset and looking at it.
public class CameraFollow : MonoBehaviour
{
    public Vector3 offset = new Vector3(0f, 2f, -6f);

    IEnumerator Start()
    {
        Transform target = new GameObject("Target").transform;
        Transform rig = new GameObject("Rig").transform;
        Vector3 velocity = Vector3.zero;
        for (int step = 0; step < 200; step++)
        {
            target.position = new Vector3(step * 0.05f, 0f, 0f);
            rig.position = Vector3.SmoothDamp(rig.position, target.position + offset, ref velocity, 0.1f, Mathf.Infinity, 0.02f);
            rig.LookAt(target);
        }
        yield return null;
        Vector3 toTarget = (target.position - rig.position).normalized;
        Debug.Log("CameraFollow: behind by " + (target.position + offset - rig.position).magnitude.ToString("F1")
                  + ", looking at it " + (Vector3.Dot(rig.forward, toTarget) > 0.999f));
    }
}
