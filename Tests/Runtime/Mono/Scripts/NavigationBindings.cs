using System;
using System.Reflection;
using VeltoEngine;

namespace TestScripts
{
    // Calls of the navigation classes as scripts make them; exceptions come back as "Type:message".
    public static class NavigationBindings
    {
        const BindingFlags kHidden = BindingFlags.NonPublic | BindingFlags.Instance;

        static string Caught(Exception exception)
        {
            if (exception is TargetInvocationException && exception.InnerException != null)
                exception = exception.InnerException;
            return exception.GetType().Name + ":" + exception.Message;
        }

        public static string MaskAndCosts(NavMeshAgent agent, int mask)
        {
            agent.walkableMask = mask;
            agent.SetLayerCost(3, 2.0f);
            return agent.areaMask + "," + agent.GetAreaCost(3) + "," + agent.GetLayerCost(3) + "," + agent.isOnNavMesh;
        }

        // Each path call given a null path, then a call on a null agent.
        public static string NullArguments(NavMeshAgent agent)
        {
            string text = "";
            try { agent.SetPath(null); text += "none"; }
            catch (Exception exception) { text += Caught(exception); }
            try { agent.CopyPathTo(null); text += "|none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            try { agent.CalculatePath(new Vector3(1, 0, 1), null); text += "|none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            try { NavMesh.CalculatePath(new Vector3(1, 0, 1), new Vector3(2, 0, 2), NavMesh.AllAreas, null); text += "|none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            NavMeshAgent none = null;
            try { float speed = none.speed; text += "|" + speed; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            return text;
        }

        public static string EmptyPath()
        {
            NavMeshPath path = new NavMeshPath();
            int written = path.GetCornersNonAlloc(new Vector3[1]);
            int none = path.GetCornersNonAlloc(null);
            return written + "," + none + "," + path.corners.Length + "," + path.status;
        }

        // A path over the mesh: its corners into arrays of 1 and of 8, and as a new array.
        public static string Path(float fromX, float fromZ, float x, float z)
        {
            NavMeshPath path = new NavMeshPath();
            bool found = NavMesh.CalculatePath(new Vector3(fromX, 0, fromZ), new Vector3(x, 0, z), NavMesh.AllAreas, path);
            int one = path.GetCornersNonAlloc(new Vector3[1]);
            Vector3[] buffer = new Vector3[8];
            int eight = path.GetCornersNonAlloc(buffer);
            Vector3[] corners = path.corners;
            string text = found + "," + path.status + "," + one + "," + eight + "," + corners.Length;
            text += "," + corners[corners.Length - 1].x + "/" + corners[corners.Length - 1].z;
            path.ClearCorners();
            return text + "," + path.corners.Length + "," + path.status;
        }

        // Released by hand twice, then by the finaliser: only the first release frees the path.
        public static string ReleaseTwice()
        {
            NavMeshPath path = new NavMeshPath();
            FieldInfo pointer = typeof(NavMeshPath).GetField("m_Ptr", kHidden);
            MethodInfo destroy = typeof(NavMeshPath).GetMethod("DestroyNavMeshPath", kHidden);
            bool made = (IntPtr)pointer.GetValue(path) != IntPtr.Zero;
            destroy.Invoke(path, null);
            bool cleared = (IntPtr)pointer.GetValue(path) == IntPtr.Zero;
            destroy.Invoke(path, null);
            path = null;
            GC.Collect();
            GC.WaitForPendingFinalizers();
            return made + "," + cleared;
        }

        public static string QueriesAndAreas()
        {
            NavMeshHit hit;
            bool sampled = NavMesh.SamplePosition(new Vector3(2.2f, 0.5f, 3.3f), out hit, 1.0f, NavMesh.AllAreas);
            string text = sampled + "," + hit.hit + "," + hit.position.x + "/" + hit.position.y + "/" + hit.position.z;
            NavMeshHit missed;
            bool outside = NavMesh.SamplePosition(new Vector3(50, 0, 50), out missed, 1.0f, NavMesh.AllAreas);
            text += "," + outside + "," + missed.hit;
            NavMeshHit edge;
            NavMesh.FindClosestEdge(new Vector3(5, 0, 9.5f), out edge, NavMesh.AllAreas);
            text += "," + Math.Round(edge.distance, 3);
            NavMesh.SetLayerCost(4, 3.5f);
            text += "," + NavMesh.GetAreaCost(4) + "," + NavMesh.GetAreaFromName("Walkable") + "," + NavMesh.GetNavMeshLayerFromName("Jump");
            NavMeshTriangulation triangles = NavMesh.CalculateTriangulation();
            Vector3[] vertices;
            int[] indices;
            NavMesh.Triangulate(out vertices, out indices);
            text += "," + (triangles.indices.Length == 3 * triangles.areas.Length) + "," + (triangles.vertices.Length == vertices.Length)
                + "," + (triangles.indices.Length == indices.Length) + "," + (indices.Length > 0);
            NavMesh.avoidancePredictionTime = 3.0f;
            NavMesh.pathfindingIterationsPerFrame = 250;
            NavMesh.AddOffMeshLinks();
            NavMesh.RestoreNavMesh();
            return text + "," + NavMesh.avoidancePredictionTime + "," + NavMesh.pathfindingIterationsPerFrame;
        }

        public static string ObstacleSizes(NavMeshObstacle obstacle)
        {
            obstacle.height = 2.0f;
            string text = obstacle.height + "," + obstacle.size.y;
            obstacle.radius = 0.5f;
            text += "," + obstacle.radius + "," + obstacle.size.x + "/" + obstacle.size.z;
            obstacle.size = new Vector3(3, 4, 5);
            text += "," + obstacle.height + "," + obstacle.radius;
            obstacle.center = new Vector3(0, 1, 0);
            obstacle.velocity = new Vector3(1, 0, 0);
            obstacle.carving = true;
            obstacle.carvingMoveThreshold = 0.25f;
            obstacle.carvingTimeToStationary = 0.75f;
            obstacle.carveOnlyStationary = false;
            obstacle.shape = NavMeshObstacleShape.Box;
            return text + "," + obstacle.center.y + "," + obstacle.velocity.x + "," + obstacle.carving + ","
                + obstacle.carvingMoveThreshold + "," + obstacle.carvingTimeToStationary + "," + obstacle.carveOnlyStationary
                + "," + obstacle.shape;
        }

        public static string SetEnd(OffMeshLink link, Transform end, bool autoUpdate)
        {
            link.autoUpdatePositions = autoUpdate;
            link.endTransform = end;
            return (link.endTransform == null ? "null" : link.endTransform.name) + "," + link.autoUpdatePositions;
        }

        public static string LinkProperties(OffMeshLink link)
        {
            link.navMeshLayer = 2;
            string text = link.area + "";
            link.area = 5;
            link.costOverride = 4.5f;
            link.biDirectional = false;
            link.activated = false;
            return text + "," + link.navMeshLayer + "," + link.costOverride + "," + link.biDirectional + "," + link.activated
                + "," + link.occupied;
        }

        public static string LinkFromID(int instanceID)
        {
            MethodInfo lookup = typeof(OffMeshLinkData).GetMethod("GetOffMeshLinkInternal", kHidden);
            object link = lookup.Invoke(new OffMeshLinkData(), new object[] { instanceID });
            return link == null ? "null" : ((OffMeshLink)link).name;
        }
    }

    // Walks its agent to the target the test sets, from Start, and notes where it arrived.
    public class NavigationWalker : MonoBehaviour
    {
        public static Vector3 s_Target;
        public static string s_Log = "";
        NavMeshAgent m_Agent;

        void Start()
        {
            m_Agent = (NavMeshAgent)GetComponent(typeof(NavMeshAgent));
            m_Agent.speed = 4.0f;
            s_Log = m_Agent.SetDestination(s_Target) ? "going" : "refused";
        }

        void Update()
        {
            if (s_Log != "going" || m_Agent.pathPending || m_Agent.remainingDistance > 0.01f)
                return;
            Vector3 velocity = m_Agent.velocity;
            if (velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z > 1e-6f)
                return;
            Vector3 position = transform.position;
            s_Log = "arrived@" + Math.Round(position.x, 2) + "/" + Math.Round(position.z, 2);
        }
    }
}
