using System;
using System.Collections;
using VeltoEngine;

// The camera, transform, component and generic forms scripts reach for beside the vector, matrix
// and type-taking ones, each line with what they gave. Played in a game whose resources hold the
// crate prefabs "Crates/Small", "Crates/Big" (box colliders) and "Crates/Plain" (none).
public class MemberForms : MonoBehaviour
{
    // Adding zero turns a negative zero into zero, so it prints without a sign.
    static string Planes(Plane[] planes)
    {
        string text = "";
        foreach (Plane plane in planes)
            text += (text.Length > 0 ? "; " : "") + (plane.normal + Vector3.zero).ToString("F2") + " "
                + (plane.distance + 0f).ToString("F2");
        return text;
    }

    static string Thrown(Action action)
    {
        try
        {
            action();
            return "nothing";
        }
        catch (Exception exception)
        {
            return exception.GetType().Name;
        }
    }

    IEnumerator Start()
    {
        // A camera 10 back on z looking along +z, square, 60 degrees high, seeing from 0.5 to 100.
        GameObject eyeObject = new GameObject("Eye", typeof(Camera));
        eyeObject.transform.position = new Vector3(0f, 0f, -10f);
        Camera eye = eyeObject.GetComponent<Camera>();
        eye.enabled = false;
        eye.fieldOfView = 60f;
        eye.aspect = 1f;
        eye.nearClipPlane = 0.5f;
        eye.farClipPlane = 100f;
        Plane[] planes = GeometryUtility.CalculateFrustumPlanes(eye);
        Plane[] fromMatrix = GeometryUtility.CalculateFrustumPlanes(eye.projectionMatrix * eye.worldToCameraMatrix);
        Plane[] reused = new Plane[6];
        GeometryUtility.CalculateFrustumPlanes(eye, reused);
        Plane[] reusedFromMatrix = new Plane[6];
        GeometryUtility.CalculateFrustumPlanes(eye.projectionMatrix * eye.worldToCameraMatrix, reusedFromMatrix);
        bool seesAhead = GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0f, 0f, 5f), Vector3.one));
        bool seesBehind = GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0f, 0f, -20f), Vector3.one));
        Debug.Log("MemberForms: planes " + Planes(planes));
        Debug.Log("MemberForms: same from the matrix " + (Planes(fromMatrix) == Planes(planes)) + ", filled "
                  + (Planes(reused) == Planes(planes)) + " " + (Planes(reusedFromMatrix) == Planes(planes))
                  + ", sees ahead " + seesAhead + ", behind " + seesBehind + ", five planes "
                  + Thrown(() => GeometryUtility.CalculateFrustumPlanes(eye, new Plane[5])) + ", no planes "
                  + Thrown(() => GeometryUtility.CalculateFrustumPlanes(Matrix4x4.identity, null)) + ", no camera "
                  + Thrown(() => GeometryUtility.CalculateFrustumPlanes((Camera)null)));

        // Resources: typed loads of the crate prefabs, built-in resources and every object of a type.
        BoxCollider[] boxes = Resources.LoadAll<BoxCollider>("Crates");
        GameObject[] crates = Resources.LoadAll<GameObject>("Crates");
        ResourceRequest request = Resources.LoadAsync<GameObject>("Crates/Big");
        ResourceRequest wrongType = Resources.LoadAsync<Camera>("Crates/Big");
        Mesh cube = Resources.GetBuiltinResource<Mesh>("Cube.fbx");
        Mesh primitiveCube = GameObject.CreatePrimitive(PrimitiveType.Cube).GetComponent<MeshFilter>().sharedMesh;
        Font arial = Resources.GetBuiltinResource<Font>("Arial.ttf");
        Mesh none = Resources.GetBuiltinResource<Mesh>("Missing.fbx");
        eyeObject.SetActive(false);
        Camera[] allCameras = Resources.FindObjectsOfTypeAll<Camera>();
        Camera[] activeCameras = FindObjectsOfType<Camera>();
        yield return request;
        yield return wrongType;
        Array.Sort(boxes, (a, b) => string.CompareOrdinal(a.name, b.name));
        Array.Sort(crates, (a, b) => string.CompareOrdinal(a.name, b.name));
        string boxNames = "", crateNames = "";
        foreach (BoxCollider box in boxes)
            boxNames += (boxNames.Length > 0 ? "," : "") + box.name + " " + box.size.x.ToString("F1");
        foreach (GameObject crate in crates)
            crateNames += (crateNames.Length > 0 ? "," : "") + crate.name;
        Debug.Log("MemberForms: boxes " + boxNames + ", crates " + crateNames + ", none "
                  + Resources.LoadAll<BoxCollider>("Barrels").Length + ", loaded "
                  + (request.asset != null ? request.asset.name : "nothing") + " "
                  + (request.asset is GameObject) + ", as a camera " + (wrongType.asset == null ? "nothing" : "something"));
        Debug.Log("MemberForms: built-in cube " + (cube != null ? cube.vertexCount.ToString() : "missing") + " the primitive's "
                  + (cube == primitiveCube) + ", font " + (arial != null ? arial.name : "missing") + ", missing "
                  + (none == null) + ", no type " + Thrown(() => Resources.GetBuiltinResource(null, "Cube.fbx"))
                  + ", cameras " + allCameras.GetType().Name + " with Eye " + (Array.IndexOf(allCameras, eye) >= 0)
                  + ", active ones with Eye " + (Array.IndexOf(activeCameras, eye) >= 0));

        // A copy under a parent, keeping its world place or its local one.
        GameObject parent = new GameObject("Parent");
        parent.transform.position = new Vector3(10f, 0f, 0f);
        GameObject original = new GameObject("Original", typeof(BoxCollider));
        original.transform.position = new Vector3(5f, 0f, 0f);
        BoxCollider stays = Instantiate(original.GetComponent<BoxCollider>(), parent.transform, true);
        GameObject local = Instantiate(original, parent.transform, false);
        Debug.Log("MemberForms: world stays at " + stays.transform.position.ToString("F0") + " local "
                  + stays.transform.localPosition.ToString("F0") + " on " + stays.gameObject.name + " under "
                  + stays.transform.parent.name + ", local stays at " + local.transform.localPosition.ToString("F0")
                  + " world " + local.transform.position.ToString("F0"));

        // Upward searches: Root (active, sphere) > Middle (inactive, box) > Leaf.
        GameObject root = new GameObject("Root", typeof(SphereCollider));
        GameObject middle = new GameObject("Middle", typeof(BoxCollider));
        GameObject leaf = new GameObject("Leaf");
        middle.transform.SetParent(root.transform, false);
        leaf.transform.SetParent(middle.transform, false);
        middle.SetActive(false);
        Collider activeOnly = leaf.GetComponentInParent<Collider>(false);
        Collider withInactive = leaf.GetComponentInParent<Collider>(true);
        Component byType = leaf.GetComponentInParent(typeof(Collider), true);
        Component byTypeActive = leaf.GetComponentInParent(typeof(Collider), false);
        Collider fromComponent = leaf.transform.GetComponentInParent<Collider>(true);
        Component fromComponentByType = leaf.transform.GetComponentInParent(typeof(Collider), true);
        Collider notThere = leaf.GetComponentInParent<CapsuleCollider>(true);
        Debug.Log("MemberForms: in parent " + activeOnly.GetType().Name + " " + withInactive.GetType().Name + " "
                  + byType.GetType().Name + " " + byTypeActive.GetType().Name + " " + fromComponent.GetType().Name + " "
                  + fromComponentByType.GetType().Name + " " + (notThere == null ? "none" : notThere.name) + ", no type "
                  + Thrown(() => leaf.GetComponentInParent(null, true)));

        // One particle from its values rather than a particle record.
        ParticleSystem system = new GameObject("Sparks").AddComponent<ParticleSystem>();
        system.Stop();
        system.Clear();
        system.Emit(new Vector3(1f, 2f, 3f), new Vector3(0f, 1f, 0f), 0.5f, 4f, new Color32(255, 0, 0, 255));
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[4];
        int count = system.GetParticles(particles);
        ParticleSystem.Particle spark = particles[0];
        Debug.Log("MemberForms: emitted " + count + " at " + spark.position.ToString("F1") + " going "
                  + spark.velocity.ToString("F1") + " size " + spark.startSize.ToString("F1") + " for "
                  + spark.lifetime.ToString("F1") + " of " + spark.startLifetime.ToString("F1") + " in " + spark.startColor);

        // Component-wise forms of the point, direction and vector conversions and of a translation.
        GameObject turned = new GameObject("Turned");
        turned.transform.position = new Vector3(1f, 2f, 3f);
        turned.transform.rotation = Quaternion.Euler(0f, 90f, 0f);
        turned.transform.localScale = new Vector3(2f, 2f, 2f);
        Transform t = turned.transform;
        GameObject mover = new GameObject("Mover");
        mover.transform.Translate(1f, 0f, 0f, t);
        Debug.Log("MemberForms: point " + t.TransformPoint(1f, 0f, 0f).ToString("F1") + " back "
                  + t.InverseTransformPoint(1f, 2f, 1f).ToString("F1") + ", direction "
                  + t.TransformDirection(1f, 0f, 0f).ToString("F1") + " back "
                  + t.InverseTransformDirection(0f, 0f, -1f).ToString("F1") + ", vector "
                  + t.TransformVector(1f, 0f, 0f).ToString("F1") + " back " + t.InverseTransformVector(0f, 0f, -2f).ToString("F1")
                  + ", moved to " + mover.transform.position.ToString("F1"));
    }
}
