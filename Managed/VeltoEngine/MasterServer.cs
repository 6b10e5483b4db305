using System;

namespace VeltoEngine
{
    // The master-server client: a server registers itself under a game type, any peer asks for the
    // hosts of a type and reads them when "OnMasterServerEvent" says the list arrived.
    public sealed partial class MasterServer
    {
        public static void RegisterHost(string gameTypeName, string gameName)
        {
            RegisterHost(gameTypeName, gameName, "");
        }
    }

    // An ICMP echo to an IPv4 address, measured on the network manager's ping thread: poll isDone,
    // then read time (milliseconds, -1 when no answer came).
    public sealed partial class Ping
    {
        internal IntPtr m_Ptr;

        ~Ping() { DestroyPing(); }
    }
}
