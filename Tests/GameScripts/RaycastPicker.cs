using VeltoEngine;

// Picks what lies under the middle of the screen with a ray from the camera.
public class RaycastPicker : MonoBehaviour
{
    int frames;

    void Update()
    {
        if (++frames != 3)
            return;
        Camera camera = Camera.main != null ? Camera.main : FindObjectOfType<Camera>();
        if (camera == null)
        {
            Debug.Log("RaycastPicker: no camera");
            return;
        }
        Vector3 ahead = camera.transform.position + camera.transform.forward * 6f;
        GameObject target = GameObject.CreatePrimitive(PrimitiveType.Cube);
        target.name = "Target";
        target.transform.position = ahead;
        Ray ray = camera.ScreenPointToRay(new Vector3(camera.pixelWidth / 2f, camera.pixelHeight / 2f, 0f));
        RaycastHit hit;
        string picked = Physics.Raycast(ray, out hit, 100f) ? hit.collider.gameObject.name : "nothing";
        Vector3 onScreen = camera.WorldToViewportPoint(ahead);
        Debug.Log("RaycastPicker: picked " + picked + " at " + hit.distance.ToString("F1") + ", in view at " + onScreen.ToString("F1"));
    }
}
