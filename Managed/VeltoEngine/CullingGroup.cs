using System;
using System.Runtime.InteropServices;

namespace VeltoEngine
{
    // One sphere's change as the engine records it: bit 7 of a state is the visibility, bits 0-6
    // the distance band. The layout is the engine's own record (an int and two bytes, 8 in all).
    [StructLayout(LayoutKind.Sequential)]
    public struct CullingGroupEvent
    {
        const byte kIsVisibleMask = 1 << 7;
        const byte kDistanceMask = (1 << 7) - 1;

        int m_Index;
        byte m_PrevState;
        byte m_ThisState;

        public int index { get { return m_Index; } }
        public bool isVisible { get { return (m_ThisState & kIsVisibleMask) != 0; } }
        public bool wasVisible { get { return (m_PrevState & kIsVisibleMask) != 0; } }
        public bool hasBecomeVisible { get { return isVisible && !wasVisible; } }
        public bool hasBecomeInvisible { get { return !isVisible && wasVisible; } }
        public int currentDistance { get { return m_ThisState & kDistanceMask; } }
        public int previousDistance { get { return m_PrevState & kDistanceMask; } }
    }

    public sealed partial class CullingGroup
    {
        internal IntPtr m_Ptr;
        StateChanged m_OnStateChanged;

        public delegate void StateChanged(CullingGroupEvent sphere);

        public StateChanged onStateChanged
        {
            get { return m_OnStateChanged; }
            set { m_OnStateChanged = value; }
        }

        // Called by the engine after each culling of the target camera, once for the spheres now
        // visible and once for the other changes; the records are only valid during the call.
        static void SendEvents(CullingGroup cullingGroup, IntPtr eventsPtr, int count)
        {
            if (cullingGroup == null || eventsPtr == IntPtr.Zero)
                return;
            StateChanged handler = cullingGroup.m_OnStateChanged;
            if (handler == null)
                return;
            int size = Marshal.SizeOf(typeof(CullingGroupEvent));
            for (int i = 0; i < count; i++)
            {
                IntPtr record = new IntPtr(eventsPtr.ToInt64() + (long)i * size);
                handler((CullingGroupEvent)Marshal.PtrToStructure(record, typeof(CullingGroupEvent)));
            }
        }
    }
}
