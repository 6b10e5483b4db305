using System;
using System.Runtime.InteropServices;

namespace VeltoEngine
{
    // A sphere of a culling group: its centre and radius, four floats as the native group reads them.
    public struct BoundingSphere
    {
        public Vector3 position;
        public float radius;
        public BoundingSphere(Vector3 pos, float rad) { position = pos; radius = rad; }
    }

    [Flags]
    public enum CullingQueryOptions { Normal = 0, IgnoreVisibility = 1, IgnoreDistance = 2 }

    // The group's life: Init makes the native group, Dispose frees it on the main thread; one
    // finalised without Dispose logs the mistake and is released at the next frame. The layout is
    // sequential so the native group's field stays first: the runtime would otherwise place the
    // delegate field, a reference, before it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class CullingGroup : IDisposable
    {
        public CullingGroup() { Init(); }
        ~CullingGroup()
        {
            if (m_Ptr != IntPtr.Zero)
                FinalizerFailure();
        }

        public void SetDistanceReferencePoint(Vector3 point) { INTERNAL_CALL_SetDistanceReferencePoint(ref point); }
    }
}
