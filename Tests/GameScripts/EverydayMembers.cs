using System.Collections;
using VeltoEngine;
using VeltoEngine.SceneManagement;

// The small conveniences everyday scripts reach for, each used once, with what each gave.
public class EverydayMembers : MonoBehaviour
{
    public class Crate : MonoBehaviour
    {
        public string landedOn;

        void OnCollisionEnter2D(Collision2D collision)
        {
            if (landedOn == null)
                landedOn = collision.gameObject.name + "/" + collision.transform.name;
        }
    }

    string styles;

    IEnumerator Start()
    {
        // 2D: a crate falls onto a ground; rays find it by its body.
        GameObject ground = new GameObject("Ground", typeof(BoxCollider2D));
        ground.transform.position = new Vector3(100f, 0f, 0f);
        ground.GetComponent<BoxCollider2D>().size = new Vector2(10f, 1f);
        GameObject crateObject = new GameObject("Crate", typeof(Rigidbody2D), typeof(BoxCollider2D), typeof(Crate));
        crateObject.transform.position = new Vector3(100f, 2f, 0f);
        Crate crate = crateObject.GetComponent<Crate>();
        GameObject ghostA = new GameObject("GhostA", typeof(CircleCollider2D));
        GameObject ghostB = new GameObject("GhostB", typeof(CircleCollider2D));
        Physics2D.IgnoreCollision(ghostA.GetComponent<Collider2D>(), ghostB.GetComponent<Collider2D>());

        // 3D: a body pushed and turned through the component forms, a cube to cast at.
        GameObject ball = new GameObject("Ball", typeof(Rigidbody), typeof(SphereCollider));
        ball.transform.position = new Vector3(-100f, 0f, 0f);
        Rigidbody body = ball.GetComponent<Rigidbody>();
        body.useGravity = false;
        body.angularDrag = 0f;
        body.AddForce(0f, 0f, 2f, ForceMode.VelocityChange);
        body.AddRelativeForce(0f, 0f, 1f, ForceMode.VelocityChange);
        body.AddTorque(0f, 1f, 0f, ForceMode.VelocityChange);
        body.AddRelativeTorque(0f, 1f, 0f, ForceMode.VelocityChange);
        GameObject target = GameObject.CreatePrimitive(PrimitiveType.Cube);
        target.name = "Target";
        target.transform.position = new Vector3(-200f, 0f, 5f);

        GameObject tagged = new GameObject("Tagged");
        tagged.tag = "Player";

        AudioClip beep = AudioClip.Create("beep", 4410, 1, 44100, false);
        AudioSource.PlayClipAtPoint(beep, new Vector3(1f, 2f, 3f), 0.5f);
        GameObject oneShot = GameObject.Find("One shot audio");
        AudioSource oneShotSource = oneShot != null ? oneShot.GetComponent<AudioSource>() : null;
        string shot = oneShotSource != null
            ? "at " + oneShot.transform.position.ToString("F0") + " volume " + oneShotSource.volume + " blend "
                + oneShotSource.spatialBlend + " clip " + oneShotSource.clip.name + " playing " + oneShotSource.isPlaying
            : "missing";

        Material material = new Material(Shader.Find("Unlit/Texture"));
        material.mainTextureOffset = new Vector2(0.25f, 0.5f);
        material.mainTextureScale = new Vector2(2f, 3f);

        QualitySettings.SetQualityLevel(0);
        QualitySettings.IncreaseLevel();
        int raised = QualitySettings.GetQualityLevel();
        QualitySettings.DecreaseLevel();
        int lowered = QualitySettings.GetQualityLevel();

        Animator animator = gameObject.AddComponent<Animator>();
        animator.CrossFadeInFixedTime("Run", 0.2f);
        animator.CrossFadeInFixedTime("Run", 0.2f, 0);
        animator.CrossFadeInFixedTime(Animator.StringToHash("Run"), 0.2f, 0);

        yield return new WaitForSeconds(1f);

        RaycastHit2D down = Physics2D.Raycast(new Vector2(100f, 5f), Vector2.down, 10f);
        RaycastHit2D miss = Physics2D.Raycast(new Vector2(100f, 5f), Vector2.up, 10f);
        RaycastHit hit;
        bool cast = Physics.Raycast(new Vector3(-200f, 0f, 0f), Vector3.forward, out hit, 20f);
        Touch[] touches = Input.touches;
        Touch none = new Touch();
        int roots = SceneManager.GetActiveScene().GetRootGameObjects().Length;

        Debug.Log("EverydayMembers: 2D landed on " + crate.landedOn + ", ray " + (down ? "hit" : "missed") + " "
                  + down.transform.name + " body " + down.rigidbody.name + ", up " + (miss ? "hit" : "missed")
                  + ", ignored " + Physics2D.GetIgnoreCollision(ghostA.GetComponent<Collider2D>(),
                      ghostB.GetComponent<Collider2D>()));
        Debug.Log("EverydayMembers: 3D velocity " + body.velocity.ToString("F0") + ", spin "
                  + body.angularVelocity.ToString("F0") + ", cast " + cast + " " + (cast ? hit.transform.name : "-")
                  + ", built " + (body.GetComponent<SphereCollider>() != null) + ", found "
                  + GameObject.FindWithTag("Player").name);
        Debug.Log("EverydayMembers: one shot " + shot + ", gone " + (GameObject.Find("One shot audio") == null)
                  + ", texture " + material.mainTextureOffset.ToString("F2") + " " + material.mainTextureScale.ToString("F0")
                  + ", quality " + raised + " then " + lowered + " of " + QualitySettings.names.Length
                  + ", touches " + touches.Length + " " + none.deltaPosition.ToString("F0") + " " + none.tapCount + " "
                  + none.deltaTime + " " + none.rawPosition.ToString("F0") + " " + none.pressure + " "
                  + none.maximumPossiblePressure + ", roots " + (roots > 5) + ", styles " + styles);
    }

    void OnGUI()
    {
        GUILayout.BeginVertical("box");
        GUILayout.Label("Menu", "button");
        GUI.Box(new Rect(0f, 0f, 10f, 10f), "", "window");
        GUILayout.EndVertical();
        if (styles == null)
        {
            GUIStyle button = "button";
            GUIStyle window = "Window";
            styles = (button == GUI.skin.button) + " " + (window == GUI.skin.window);
        }
    }
}
