namespace VeltoEngine.Networking
{
    // The engine's UDP transport for scripts; its operations are internal calls into the transport
    // library, which Init starts and Shutdown ends.
    public sealed partial class NetworkTransport
    {
        NetworkTransport()
        {
        }

        public static void Init()
        {
            InitWithNoParameters();
        }

        public static void Init(GlobalConfigInternal config)
        {
            InitWithParameters(config);
        }

        // A host bound to ip (every local address when ip is null); its id, or -1.
        public static int AddHost(HostTopologyInternal topology, int port, string ip)
        {
            if (ip == null)
                return AddHostWrapperWithoutIp(topology, port, 0, 0);
            return AddHostWrapper(topology, ip, port, 0, 0);
        }

        public static bool Send(int hostId, int connectionId, int channelId, byte[] buffer, int size, out byte error)
        {
            return SendWrapper(hostId, connectionId, channelId, buffer, size, out error);
        }
    }
}
