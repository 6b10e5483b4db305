using VeltoEngine;

// Walks a character controller into a wall and reports the first surface it touched.
public class CharacterWalker : MonoBehaviour
{
    public class Walker : MonoBehaviour
    {
        public float speed = 2f;
        bool reported;

        void Update() { GetComponent<CharacterController>().Move(Vector3.forward * speed * Time.deltaTime); }

        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            if (reported)
                return;
            reported = true;
            Debug.Log("CharacterWalker: hit " + hit.gameObject.name + " through " + hit.collider.GetType().Name
                      + " at z " + hit.point.z.ToString("F2") + ", normal " + hit.normal.ToString("F1")
                      + ", going " + hit.moveDirection.ToString("F1") + ", same transform "
                      + (hit.transform == hit.collider.transform) + ", body "
                      + (hit.rigidbody != null ? hit.rigidbody.name : "none") + ", mover "
                      + hit.controller.name);
        }
    }

    void Start()
    {
        GameObject wall = GameObject.CreatePrimitive(PrimitiveType.Cube);
        wall.name = "Wall";
        wall.transform.position = new Vector3(0f, 0f, 21f);
        wall.transform.localScale = new Vector3(4f, 4f, 1f);
        GameObject walker = new GameObject("Walker", typeof(CharacterController), typeof(Walker));
        walker.transform.position = new Vector3(0f, 0f, 19f);
    }
}
