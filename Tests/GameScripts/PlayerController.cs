using VeltoEngine;

// Moves its player a step along the arrow pressed, at a steady speed, under a camera that follows
// once the player is more than its dead zone to the side of it.
public class PlayerController : MonoBehaviour
{
    public class FollowCamera : MonoBehaviour
    {
        public Transform target;
        public Vector3 offset = new Vector3(0f, 3f, -10f);
        public float deadZone = 2f;

        void LateUpdate()
        {
            Vector3 wanted = target.position + offset;
            Vector3 position = transform.position;
            float lag = wanted.x - position.x;
            if (Mathf.Abs(lag) > deadZone)
                position.x = wanted.x - Mathf.Sign(lag) * deadZone;
            position.y = wanted.y;
            position.z = wanted.z;
            transform.position = position;
        }
    }

    public float step = 4f;
    public float speed = 8f;

    Transform player;
    Vector3 destination;

    void Start()
    {
        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        cube.name = "Player";
        player = cube.transform;
        player.position = new Vector3(0f, 0f, 10f);
        Renderer look = cube.GetComponent<Renderer>();
        look.material = new Material(Shader.Find("Unlit/Color"));
        look.material.color = Color.red;
        destination = player.position;
        Camera.main.gameObject.AddComponent<FollowCamera>().target = player;
    }

    void Update()
    {
        if (Input.GetKeyDown(KeyCode.RightArrow))
            destination += Vector3.right * step;
        else if (Input.GetKeyDown(KeyCode.LeftArrow))
            destination += Vector3.left * step;
        if (player.position == destination)
            return;
        player.position = Vector3.MoveTowards(player.position, destination, speed * Time.deltaTime);
        if (player.position == destination)
            Debug.Log("PlayerController: arrived at " + player.position);
    }
}
