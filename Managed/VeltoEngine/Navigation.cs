using System;
using System.Runtime.InteropServices;

namespace VeltoEngine
{
    public enum ObstacleAvoidanceType
    {
        NoObstacleAvoidance = 0, LowQualityObstacleAvoidance = 1, MedQualityObstacleAvoidance = 2,
        GoodQualityObstacleAvoidance = 3, HighQualityObstacleAvoidance = 4
    }
    public enum NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 }
    public enum NavMeshObstacleShape { Capsule = 0, Box = 1 }
    public enum OffMeshLinkType { LinkTypeManual = 0, LinkTypeDropDown = 1, LinkTypeJumpAcross = 2 }

    // A query's answer, laid out as the engine's record, which the calls write in place.
    [StructLayout(LayoutKind.Sequential)]
    public struct NavMeshHit
    {
        Vector3 m_Position;
        Vector3 m_Normal;
        float m_Distance;
        int m_Mask;
        bool m_Hit;

        public Vector3 position { get { return m_Position; } set { m_Position = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public int mask { get { return m_Mask; } set { m_Mask = value; } }
        public bool hit { get { return m_Hit; } set { m_Hit = value; } }
    }

    // The off-mesh link an agent is on or will take, as the engine reports it.
    [StructLayout(LayoutKind.Sequential)]
    public partial struct OffMeshLinkData
    {
        int m_Valid;
        int m_Activated;
        int m_InstanceID;
        OffMeshLinkType m_LinkType;
        Vector3 m_StartPos;
        Vector3 m_EndPos;

        public bool valid { get { return m_Valid != 0; } }
        public bool activated { get { return m_Activated != 0; } }
        public OffMeshLinkType linkType { get { return m_LinkType; } }
        public Vector3 startPos { get { return m_StartPos; } }
        public Vector3 endPos { get { return m_EndPos; } }
        public OffMeshLink offMeshLink { get { return GetOffMeshLinkInternal(m_InstanceID); } }
    }

    // The loaded mesh as triangles: the engine fills the three fields in this order.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class NavMeshTriangulation
    {
        public Vector3[] vertices;
        public int[] indices;
        public int[] areas;

        [Obsolete("Use areas instead.")]
        public int[] layers { get { return areas; } }
    }

    // A computed path. The engine path lives in the first field from construction until the
    // finaliser, or an explicit release, frees it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class NavMeshPath
    {
        internal IntPtr m_Ptr;
        internal Vector3[] m_corners;

        ~NavMeshPath() { DestroyNavMeshPath(); }

        public Vector3[] corners { get { CalculateCorners(); return m_corners; } }

        void CalculateCorners()
        {
            if (m_corners == null)
                m_corners = CalculateCornersInternal();
        }

        public void ClearCorners()
        {
            ClearCornersInternal();
            m_corners = null;
        }
    }

    public static partial class NavMesh
    {
        public const int AllAreas = -1;

        public static bool Raycast(Vector3 sourcePosition, Vector3 targetPosition, out NavMeshHit hit, int areaMask)
        {
            return INTERNAL_CALL_Raycast(ref sourcePosition, ref targetPosition, out hit, areaMask);
        }
        public static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath path)
        {
            if (path != null)
                path.ClearCorners();
            return INTERNAL_CALL_CalculatePathInternal(ref sourcePosition, ref targetPosition, areaMask, path);
        }
        public static bool FindClosestEdge(Vector3 sourcePosition, out NavMeshHit hit, int areaMask)
        {
            return INTERNAL_CALL_FindClosestEdge(ref sourcePosition, out hit, areaMask);
        }
        public static bool SamplePosition(Vector3 sourcePosition, out NavMeshHit hit, float maxDistance, int areaMask)
        {
            return INTERNAL_CALL_SamplePosition(ref sourcePosition, out hit, maxDistance, areaMask);
        }
        public static NavMeshTriangulation CalculateTriangulation() { return TriangulateInternal(); }

        public static float avoidancePredictionTime
        {
            get { return GetAvoidancePredictionTime(); }
            set { SetAvoidancePredictionTime(value); }
        }
        public static int pathfindingIterationsPerFrame
        {
            get { return GetPathfindingIterationsPerFrame(); }
            set { SetPathfindingIterationsPerFrame(value); }
        }
    }

    public sealed partial class NavMeshAgent : Behaviour
    {
        public Vector3 destination
        {
            get { Vector3 value; INTERNAL_get_destination(out value); return value; }
            set { INTERNAL_set_destination(ref value); }
        }
        public Vector3 velocity
        {
            get { Vector3 value; INTERNAL_get_velocity(out value); return value; }
            set { INTERNAL_set_velocity(ref value); }
        }
        public Vector3 nextPosition
        {
            get { Vector3 value; INTERNAL_get_nextPosition(out value); return value; }
            set { INTERNAL_set_nextPosition(ref value); }
        }
        public Vector3 steeringTarget { get { Vector3 value; INTERNAL_get_steeringTarget(out value); return value; } }
        public Vector3 desiredVelocity { get { Vector3 value; INTERNAL_get_desiredVelocity(out value); return value; } }
        public Vector3 pathEndPosition { get { Vector3 value; INTERNAL_get_pathEndPosition(out value); return value; } }
        public OffMeshLinkData currentOffMeshLinkData
        {
            get { OffMeshLinkData value; GetCurrentOffMeshLinkDataInternal(out value); return value; }
        }
        public OffMeshLinkData nextOffMeshLinkData
        {
            get { OffMeshLinkData value; GetNextOffMeshLinkDataInternal(out value); return value; }
        }
        public NavMeshPath path
        {
            get { NavMeshPath value = new NavMeshPath(); CopyPathTo(value); return value; }
            set
            {
                if (value == null)
                    throw new NullReferenceException();
                SetPath(value);
            }
        }

        public bool SetDestination(Vector3 target) { return INTERNAL_CALL_SetDestination(ref target); }
        public bool Warp(Vector3 newPosition) { return INTERNAL_CALL_Warp(ref newPosition); }
        public void Move(Vector3 offset) { INTERNAL_CALL_Move(ref offset); }
        public void Stop() { StopInternal(); }
        public bool Raycast(Vector3 targetPosition, out NavMeshHit hit)
        {
            return INTERNAL_CALL_Raycast(ref targetPosition, out hit);
        }
        public bool CalculatePath(Vector3 targetPosition, NavMeshPath path)
        {
            if (path != null)
                path.ClearCorners();
            return INTERNAL_CALL_CalculatePathInternal(ref targetPosition, path);
        }
    }

    public sealed partial class NavMeshObstacle : Behaviour
    {
        public Vector3 velocity
        {
            get { Vector3 value; INTERNAL_get_velocity(out value); return value; }
            set { INTERNAL_set_velocity(ref value); }
        }
        public Vector3 center
        {
            get { Vector3 value; INTERNAL_get_center(out value); return value; }
            set { INTERNAL_set_center(ref value); }
        }
        public Vector3 size
        {
            get { Vector3 value; INTERNAL_get_size(out value); return value; }
            set { INTERNAL_set_size(ref value); }
        }
    }

    public sealed partial class OffMeshLink : Behaviour { }
}
