using System;
using System.Runtime.InteropServices;

namespace VeltoEngine
{
    // How far a cloth vertex may leave its skinned place, and how far behind the skinned surface
    // its collision sphere sits; laid out as the engine keeps it.
    [StructLayout(LayoutKind.Sequential)]
    public struct ClothSkinningCoefficient
    {
        public float maxDistance;
        public float collisionSphereDistance;
    }

    // Two sphere colliders of a cloth; two different ones also make a capsule between them.
    [StructLayout(LayoutKind.Sequential)]
    public struct ClothSphereColliderPair
    {
        SphereCollider m_First;
        SphereCollider m_Second;
        public ClothSphereColliderPair(SphereCollider a) { m_First = a; m_Second = null; }
        public ClothSphereColliderPair(SphereCollider a, SphereCollider b) { m_First = a; m_Second = b; }
        public SphereCollider first { get { return m_First; } set { m_First = value; } }
        public SphereCollider second { get { return m_Second; } set { m_Second = value; } }
    }

    public sealed partial class Cloth : Component
    {
        public Vector3 externalAcceleration { get { Vector3 v; INTERNAL_get_externalAcceleration(out v); return v; } set { INTERNAL_set_externalAcceleration(ref value); } }
        public Vector3 randomAcceleration { get { Vector3 v; INTERNAL_get_randomAcceleration(out v); return v; } set { INTERNAL_set_randomAcceleration(ref value); } }
        public void ClearTransformMotion() { INTERNAL_CALL_ClearTransformMotion(); }
    }
}
