using System;
using VeltoEngine;

// The courtyard's keeper. At the start it stands the character on the grass and sets it swaying;
// half a second in it reports where the camera sees the grass and the character and how far the
// fountain's chime has played; a message from the host dresses the character in blue.
public class Courtyard : MonoBehaviour
{
    public GameObject character;
    public AnimationClip sway;
    public Material skin;
    public Material answeredSkin;
    public Vector3 characterPlace = new Vector3(0.0f, 0.0f, 0.0f);
    // A spot of grass the camera sees clear of the character and the props.
    public Vector3 grassSpot = new Vector3(1.5f, 0.0f, 4.0f);

    GameObject standing;
    bool reported;

    void Start()
    {
        standing = (GameObject)Instantiate(character, characterPlace, Quaternion.identity);
        standing.name = "Character";
        Dress(skin);
        Animation animation = standing.AddComponent<Animation>();
        animation.AddClip(sway, "sway");
        animation.wrapMode = WrapMode.Loop;
        animation.Play("sway");
        Debug.Log("Courtyard: the character stands at " + characterPlace + " and sways");
    }

    void Update()
    {
        if (reported || Time.time < 0.5f)
            return;
        reported = true;
        ReportPoint("grass", grassSpot);
        // Half way up the lowest bone, which the sway leaves upright: the middle of the figure's hips.
        Transform hips = standing.transform.Find("Bone00");
        ReportPoint("character", hips.position + hips.up * 0.5f);
        AudioSource chime = GetComponent<AudioSource>();
        Debug.Log("Courtyard: the chime has played " + (int)Math.Round(chime.time * 1000.0f) + " ms");
        Debug.Log("Courtyard: ready");
    }

    void OnMsg(string message)
    {
        Dress(answeredSkin);
        Debug.Log("Courtyard: answered \"" + message + "\" by dressing the character in blue");
    }

    void Dress(Material material)
    {
        foreach (SkinnedMeshRenderer renderer in standing.GetComponentsInChildren<SkinnedMeshRenderer>())
            renderer.sharedMaterial = material;
    }

    // Where the main camera shows a world point, as whole pixels from the lower left of the screen.
    static void ReportPoint(string what, Vector3 world)
    {
        Vector3 screen = Camera.main.WorldToScreenPoint(world);
        Debug.Log("Courtyard: the camera sees the " + what + " at (" + (int)Math.Floor(screen.x) + ", "
            + (int)Math.Floor(screen.y) + ")");
    }
}
