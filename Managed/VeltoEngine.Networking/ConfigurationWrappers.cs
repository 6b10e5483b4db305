using System;

namespace VeltoEngine.Networking
{
    // The native connection configuration behind a script's ConnectionConfig; its record is freed
    // by Dispose or, failing that, by the finalizer.
    public sealed partial class ConnectionConfigInternal : IDisposable
    {
        internal IntPtr m_Ptr;

        public ConnectionConfigInternal()
        {
            InitWrapper();
        }

        ~ConnectionConfigInternal()
        {
            Dispose();
        }
    }

    public sealed partial class HostTopologyInternal : IDisposable
    {
        internal IntPtr m_Ptr;

        public HostTopologyInternal(ConnectionConfigInternal defaultConfig, int maxDefaultConnections)
        {
            InitWrapper(defaultConfig, maxDefaultConnections);
        }

        ~HostTopologyInternal()
        {
            Dispose();
        }
    }

    public sealed partial class GlobalConfigInternal : IDisposable
    {
        internal IntPtr m_Ptr;

        public GlobalConfigInternal()
        {
            InitWrapper();
        }

        ~GlobalConfigInternal()
        {
            Dispose();
        }
    }

    public sealed partial class ConnectionSimulatorConfig : IDisposable
    {
        internal IntPtr m_Ptr;

        ~ConnectionSimulatorConfig()
        {
            Dispose();
        }
    }
}
