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

        public static bool Send(int hostId, int connectionId, int channelId, byte[] buffer, int size, out byte error)
        {
            return SendWrapper(hostId, connectionId, channelId, buffer, size, out error);
        }
    }
}
