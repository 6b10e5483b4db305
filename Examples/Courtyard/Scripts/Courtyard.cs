using System;
using VeltoEngine;

// The courtyard's keeper. At the start it stands the character on the grass and sets it swaying
// through the "Moves" controller, and sends the ball to walk behind the crate over the baked
// navigation; half a second in it reports where the camera sees the grass and the character and
// where the crate's shadow falls and how far the fountain's chime has played; a message from the host dresses the character in blue
// and sets it waving.
public class Courtyard : MonoBehaviour
{
    public GameObject character;
    public Avatar skeleton;
    public RuntimeAnimatorController moves;
    public Material skin;
    public Material answeredSkin;
    public Vector3 characterPlace = new Vector3(0.0f, 0.0f, 0.0f);
    // A spot of grass the camera sees clear of the character and the props.
    public Vector3 grassSpot = new Vector3(1.5f, 0.0f, 4.0f);
    public NavMeshAgent walker;
    public Vector3 walkTo;

    GameObject standing;
    Animator animator;
    bool reported;
    bool waving;

    void Start()
    {
        standing = (GameObject)Instantiate(character, characterPlace, Quaternion.identity);
        standing.name = "Character";
        Dress(skin);
        animator = standing.AddComponent<Animator>();
        animator.avatar = skeleton;
        animator.runtimeAnimatorController = moves;
        Debug.Log("Courtyard: the character stands at " + characterPlace + " and sways");
        Walk();
    }

    // The crate stands between the ball and where it goes: the path bends around it.
    void Walk()
    {
        NavMeshPath path = new NavMeshPath();
        if (!NavMesh.CalculatePath(walker.transform.position, walkTo, NavMesh.AllAreas, path))
        {
            Debug.Log("Courtyard: the ball finds no path");
            return;
        }
        Debug.Log("Courtyard: the ball walks around the crate by " + path.corners.Length + " corners");
        walker.SetDestination(walkTo);
    }

    void Update()
    {
        if (!waving && animator.GetCurrentAnimatorStateInfo(0).IsName("Wave"))
        {
            waving = true;
            Debug.Log("Courtyard: the character waves");
        }
        if (reported || Time.time < 0.5f)
            return;
        reported = true;
        ReportPoint("grass", grassSpot);
        // Half way up the lowest bone, which the sway leaves upright: the middle of the figure's hips.
        Transform hips = standing.transform.Find("Bone00");
        ReportPoint("character", hips.position + hips.up * 0.5f);
        ReportPoint("shadow", CrateShadow());
        AudioSource chime = GetComponent<AudioSource>();
        Debug.Log("Courtyard: the chime has played " + (int)Math.Round(chime.time * 1000.0f) + " ms");
        Debug.Log("Courtyard: ready");
    }

    void OnMsg(string message)
    {
        Dress(answeredSkin);
        animator.SetBool("Waving", true);
        Debug.Log("Courtyard: answered \"" + message + "\" by dressing the character in blue");
    }

    void Dress(Material material)
    {
        foreach (SkinnedMeshRenderer renderer in standing.GetComponentsInChildren<SkinnedMeshRenderer>())
            renderer.sharedMaterial = material;
    }

    // Where the sun's ray through the middle of the crate's top meets the ground: the ray passes
    // inside the crate on its way there, so the point lies in the crate's shadow.
    static Vector3 CrateShadow()
    {
        Vector3 sun = GameObject.Find("Sun").transform.forward;
        Vector3 top = GameObject.Find("Crate").transform.position + Vector3.up * 0.45f;
        return top - sun * (top.y / sun.y);
    }

    // Where the main camera shows a world point, as whole pixels from the lower left of the screen.
    static void ReportPoint(string what, Vector3 world)
    {
        Vector3 screen = Camera.main.WorldToScreenPoint(world);
        Debug.Log("Courtyard: the camera sees the " + what + " at (" + (int)Math.Floor(screen.x) + ", "
            + (int)Math.Floor(screen.y) + ")");
    }
}
