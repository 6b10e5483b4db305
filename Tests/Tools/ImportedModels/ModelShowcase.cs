using System;
using VeltoEngine;

// Stands each imported model of its list in a row before the camera, then reports where the camera
// sees a point of each that shows its surface, how its animated parts moved and what the import
// made of names, shared meshes and vertex colours.
public class ModelShowcase : MonoBehaviour
{
    public GameObject[] models;
    public Vector3[] places;
    // Per model, a point in its own space where its surface faces the camera.
    public Vector3[] probes;

    GameObject[] standing;
    Vector3[] earlier;
    bool measured;
    bool reported;

    void Start()
    {
        standing = new GameObject[models.Length];
        earlier = new Vector3[models.Length];
        for (int i = 0; i < models.Length; ++i)
        {
            // Placed as games place a model: its root's rotation is the game's.
            standing[i] = (GameObject)Instantiate(models[i], places[i], Quaternion.identity);
            standing[i].name = models[i].name;
            Animation animation = standing[i].GetComponent<Animation>();
            Debug.Log("ModelShowcase: " + models[i].name + " animation "
                + (animation == null ? "none" : animation.clip.name + " " + animation.playAutomatically));
        }
    }

    void Update()
    {
        if (!measured && Time.time >= 0.6f)
        {
            measured = true;
            for (int i = 0; i < standing.Length; ++i)
                earlier[i] = Moving(standing[i]);
        }
        if (reported || Time.time < 1.1f)
            return;
        reported = true;
        for (int i = 0; i < standing.Length; ++i)
        {
            GameObject model = standing[i];
            Vector3 screen = Camera.main.WorldToScreenPoint(model.transform.TransformPoint(probes[i]));
            Vector3 moved = Moving(model) - earlier[i];
            Bounds bounds = new Bounds(model.transform.position, Vector3.zero);
            foreach (Renderer renderer in model.GetComponentsInChildren<Renderer>())
                bounds.Encapsulate(renderer.bounds);
            Debug.Log("ModelShowcase: " + model.name + " at (" + (int)Math.Floor(screen.x) + ", "
                + (int)Math.Floor(screen.y) + ") moved " + moved.magnitude.ToString("F3") + " size "
                + bounds.size.x.ToString("F2") + " " + bounds.size.y.ToString("F2") + " " + bounds.size.z.ToString("F2"));
        }
        ReportHierarchy();
        Debug.Log("ModelShowcase: ready");
    }

    // A point whose movement shows the model's clip: off the origin of the last transform of its
    // hierarchy, depth first (a top box, a bone), so that turning moves it as well as moving.
    static Vector3 Moving(GameObject model)
    {
        Transform last = model.transform;
        while (last.childCount > 0)
            last = last.GetChild(last.childCount - 1);
        return last.TransformPoint(new Vector3(0.5f, 0.5f, 0.5f));
    }

    void ReportHierarchy()
    {
        foreach (GameObject model in standing)
        {
            string names = "";
            foreach (Transform part in model.GetComponentsInChildren<Transform>())
                if (part != model.transform)
                    names += (names.Length == 0 ? "" : ", ") + part.name;
            Debug.Log("ModelShowcase: " + model.name + " holds " + names);
            MeshFilter[] filters = model.GetComponentsInChildren<MeshFilter>();
            if (filters.Length == 2)
                Debug.Log("ModelShowcase: " + model.name + " shares one mesh "
                    + (filters[0].sharedMesh == filters[1].sharedMesh));
            foreach (MeshFilter filter in filters)
                if (filter.sharedMesh.colors.Length > 0)
                    Debug.Log("ModelShowcase: " + model.name + " keeps " + filter.sharedMesh.colors.Length
                        + " vertex colours");
        }
    }
}
