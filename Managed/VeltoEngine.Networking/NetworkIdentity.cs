namespace VeltoEngine.Networking
{
    // The managed networking layer's per-frame entry: the transport's updater calls VNetStaticUpdate
    // once a frame while the library runs, after the library's own round.
    public partial class NetworkIdentity
    {
        static int s_StaticUpdateCount;

        public static event System.Action staticUpdate;

        // Frames the transport has reached the managed layer in.
        public static int staticUpdateCount
        {
            get { return s_StaticUpdateCount; }
        }

        static void VNetStaticUpdate()
        {
            ++s_StaticUpdateCount;
            System.Action handler = staticUpdate;
            if (handler != null)
                handler();
        }
    }
}
