using System.Collections;
using VeltoEngine;

// Puts a walker on the floor the way a spawner does: a capsule standing on the nav mesh, given its
// agent from code, and an agent on an object with nothing to fit it to.
public class AgentPlacer : MonoBehaviour
{
    IEnumerator Start()
    {
        GameObject walker = GameObject.CreatePrimitive(PrimitiveType.Capsule);
        walker.transform.position = new Vector3(5f, 1f, 5f);
        NavMeshAgent agent = walker.AddComponent<NavMeshAgent>();
        GameObject marker = new GameObject("Marker");
        marker.transform.position = new Vector3(15f, 0f, 15f);
        NavMeshAgent bare = marker.AddComponent<NavMeshAgent>();
        yield return new WaitForSeconds(0.2f);
        Debug.Log("AgentPlacer: radius " + agent.radius + ", height " + agent.height + ", base offset "
                  + agent.baseOffset + ", on the nav mesh " + agent.isOnNavMesh + " at y "
                  + walker.transform.position.y.ToString("0.00") + "; bare " + bare.radius + ", " + bare.height
                  + ", " + bare.baseOffset);
    }
}
