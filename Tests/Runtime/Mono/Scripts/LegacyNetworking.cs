using System;
using System.Text;
using VeltoEngine;

namespace TestScripts
{
    // The legacy networking's messages as a script hears them.
    public class NetworkEvents : MonoBehaviour
    {
        void OnServerInitialized(NetworkPlayer player) { Recorder.Add("OnServerInitialized " + player); }
        void OnConnectedToServer() { Recorder.Add("OnConnectedToServer"); }
        void OnPlayerConnected(NetworkPlayer player) { Recorder.Add("OnPlayerConnected " + player); }
        void OnFailedToConnect(NetworkConnectionError error) { Recorder.Add("OnFailedToConnect " + (int)error); }
        void OnMasterServerEvent(MasterServerEvent e) { Recorder.Add("OnMasterServerEvent " + e); }
    }

    // RPCs of every parameter type; each records what arrived, with the object it ran on.
    public class NetworkRPCs : MonoBehaviour
    {
        [RPC]
        void Values(bool b, int i, float f, string s, NetworkPlayer p, NetworkViewID v, Vector3 x, Quaternion q,
            NetworkMessageInfo info)
        {
            Recorder.Add(string.Format("{0} Values {1} {2} {3} {4} {5} {6} {7} {8} {9} {10} from {11}", name, b, i,
                f.ToString("R"), s, p, v, LegacyNetworking.Text(x), q.x, q.w, info.timestamp > 0, info.sender));
        }
        [RPC]
        void Arrays(bool[] b, byte[] y, int[] i, float[] f, NetworkPlayer[] p, NetworkViewID[] v, Vector3[] x,
            Quaternion[] q)
        {
            Recorder.Add(string.Format("{0} Arrays {1}{2} {3} {4},{5} {6} {7} {8} {9} {10}", name, b[0], b[1],
                BitConverter.ToString(y), i[0], i[1], f[0], p[0], v[0], LegacyNetworking.Text(x[1]), q[0].w));
        }
        [RPC]
        void Count(int n) { Recorder.Add(name + " Count " + n); }
        [RPC]
        void Texts(string[] texts) { Recorder.Add(name + " Texts"); }
        [RPC]
        void Throws(int n) { throw new InvalidOperationException("Throws " + n); }
        void NotMarked(int n) { Recorder.Add(name + " NotMarked"); }
    }

    // A second script with one of the same methods: checked when sending, called only when the
    // first one fails.
    public class NetworkRPCsAgain : MonoBehaviour
    {
        [RPC]
        void Throws(int n) { Recorder.Add(name + " Throws again " + n); }
    }

    // An observed script: the owner writes its fields, receivers read them.
    public class SerializedState : MonoBehaviour
    {
        public int number;
        public float real;
        public string text = "";
        public bool flag;
        public static BitStream s_Kept;

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            s_Kept = stream;
            stream.Serialize(ref number);
            stream.Serialize(ref real);
            stream.Serialize(ref text);
            stream.Serialize(ref flag);
            if (stream.isReading)
                Recorder.Add(string.Format("{0} read {1} {2} {3} {4} from {5}", name, number, real, text, flag, info.sender));
        }
    }

    public class InstantiateWatcher : MonoBehaviour
    {
        void OnNetworkInstantiate(NetworkMessageInfo info)
        {
            Recorder.Add(string.Format("{0} instantiated by {1}", name, info.sender));
        }
    }

    // The static calls, as one text each, for the peer in the context.
    public static class LegacyNetworking
    {
        public static string Text(Vector3 v) { return v.x + "/" + v.y + "/" + v.z; }

        public static string StartServer(int connections) { return Network.InitializeServer(connections, 0, false).ToString(); }
        public static string Connect(int port, string password)
        {
            return Network.Connect("127.0.0.1", port, password).ToString();
        }
        public static string ConnectToNone() { return Network.Connect(new string[0], 1234).ToString(); }
        public static string State()
        {
            StringBuilder text = new StringBuilder();
            text.AppendFormat("{0} server {1} client {2} player {3} connections", Network.peerType, Network.isServer,
                Network.isClient, Network.player);
            foreach (NetworkPlayer player in Network.connections)
                text.AppendFormat(" {0}@{1}", player, player.ipAddress);
            return text.ToString();
        }
        public static int ListenPort() { return Network.player.port; }
        public static string Disconnect(string password)
        {
            Network.incomingPassword = password;
            string before = Network.incomingPassword;
            Network.Disconnect(200);
            return before + "|" + Network.incomingPassword + "|" + Network.peerType;
        }

        public static string Settings()
        {
            Network.minimumAllocatableViewIDs = 200;
            Network.proxyIP = "10.1.2.3";
            Network.proxyPort = 70000;
            Network.proxyPassword = "secret";
            Network.useProxy = true;
            Network.sendRate = 30;
            Network.logLevel = NetworkLogLevel.Informational;
            string text = string.Format("{0} {1}:{2} {3} {4} {5} {6}", Network.minimumAllocatableViewIDs, Network.proxyIP,
                Network.proxyPort, Network.proxyPassword, Network.useProxy, Network.sendRate, Network.logLevel);
            Network.proxyIP = "";
            text += " " + Network.proxyIP;
            Network.useProxy = false;
            Network.proxyPassword = "";
            Network.sendRate = 15;
            Network.logLevel = NetworkLogLevel.Off;
            Network.minimumAllocatableViewIDs = 100;
            return text;
        }

        public static string ViewIDs()
        {
            NetworkViewID none = NetworkViewID.unassigned;
            NetworkViewID zero = default(NetworkViewID);
            return string.Format("{0}|{1}|{2}", none == zero, none, NetworkView.Find(none) == null);
        }
        public static string AllocateViewID()
        {
            NetworkViewID id = Network.AllocateViewID();
            return string.Format("{0} mine {1} owner {2}", id, id.isMine, id.owner);
        }
        public static string MessageInfoWithoutView()
        {
            NetworkMessageInfo info = default(NetworkMessageInfo);
            return (info.networkView == null).ToString();
        }

        // Where the services are, with the master server client's settings, the hosts it knows and NAT.
        public static string Services()
        {
            return ServiceAddresses() + "|" + MasterServer.PollHostList().Length + " " + Network.useNat;
        }
        static string ServiceAddresses()
        {
            return string.Format("{0}|{1}:{2}|{3}:{4} {5} {6}", Network.natFacilitatorIP, Network.connectionTesterIP,
                Network.connectionTesterPort, MasterServer.ipAddress, MasterServer.port, MasterServer.updateRate,
                MasterServer.dedicatedServer);
        }
        public static string SetServices(string host)
        {
            Network.natFacilitatorIP = host;
            Network.natFacilitatorPort = 5000;
            Network.connectionTesterIP = host;
            Network.connectionTesterPort = 70000;
            MasterServer.ipAddress = host;
            MasterServer.port = 6000;
            MasterServer.updateRate = 3;
            MasterServer.dedicatedServer = true;
            return ServiceAddresses();
        }
        public static string UseMasterServer(string host, int port)
        {
            MasterServer.ipAddress = host;
            MasterServer.port = port;
            return MasterServer.ipAddress + ":" + MasterServer.port;
        }
        public static string RegisterHost(string type, string name, string comment)
        {
            MasterServer.RegisterHost(type, name, comment);
            return "";
        }
        public static string UnregisterHost()
        {
            MasterServer.UnregisterHost();
            return "";
        }
        public static string RequestHostList(string type)
        {
            MasterServer.RequestHostList(type);
            return "";
        }
        // Every host of the list, then whether clearing empties it.
        public static string HostList(bool clear)
        {
            StringBuilder text = new StringBuilder();
            foreach (HostData host in MasterServer.PollHostList())
                text.AppendFormat("{0} \"{1}\" \"{2}\" {3}/{4} {5}:{6} nat {7} password {8} guid {9};", host.gameType,
                    host.gameName, host.comment, host.connectedPlayers, host.playerLimit, string.Join(",", host.ip),
                    host.port, host.useNat, host.passwordProtected, host.guid);
            if (clear)
            {
                MasterServer.ClearHostList();
                text.Append(" cleared " + MasterServer.PollHostList().Length);
            }
            return text.ToString();
        }

        public static string ConnectToGuid(string guid, string facilitator, int port)
        {
            Network.natFacilitatorIP = facilitator;
            Network.natFacilitatorPort = port;
            NetworkConnectionError error = Network.Connect(guid, "secret");
            return string.Format("{0} {1} {2}", error, Network.natFacilitatorIP, Network.useNat);
        }
        public static string UseNat(bool use)
        {
            Network.useNat = use;
            return Network.useNat.ToString();
        }

        public static string UseTester(string host, int port)
        {
            Network.connectionTesterIP = host;
            Network.connectionTesterPort = port;
            return Network.connectionTesterIP + ":" + Network.connectionTesterPort;
        }
        public static string TestConnection(bool nat, bool force)
        {
            return (nat ? Network.TestConnectionNAT(force) : Network.TestConnection(force)).ToString();
        }

        static Ping[] s_Pings = new Ping[0];
        public static string StartPings(string ip, int count)
        {
            s_Pings = new Ping[count];
            for (int index = 0; index < count; ++index)
                s_Pings[index] = new Ping(ip);
            return "";
        }
        // Each ping as "done time ip".
        public static string Pings()
        {
            StringBuilder text = new StringBuilder();
            foreach (Ping ping in s_Pings)
                text.AppendFormat("{0} {1} {2};", ping.isDone, ping.time, ping.ip);
            return text.ToString();
        }
        // Destroyed, a ping is no longer done, and a second destroy changes nothing.
        public static string DestroyPings()
        {
            StringBuilder text = new StringBuilder();
            foreach (Ping ping in s_Pings)
            {
                ping.DestroyPing();
                text.Append(ping.isDone);
                ping.DestroyPing();
                text.Append(" " + ping.isDone + ";");
            }
            s_Pings = new Ping[0];
            return text.ToString();
        }

        public static string SendValues(NetworkView view, int mode)
        {
            view.RPC("Values", (RPCMode)mode, true, 42, 1.5f, "h\u00e9", Network.player, view.viewID, new Vector3(1, 2, 3),
                new Quaternion(0.5f, 0, 0, 1));
            return "";
        }
        public static string SendArrays(NetworkView view, int mode)
        {
            view.RPC("Arrays", (RPCMode)mode, new bool[] { true, false }, new byte[] { 1, 255 }, new int[] { -7, 8 },
                new float[] { 0.25f }, new NetworkPlayer[] { Network.player }, new NetworkViewID[] { view.viewID },
                new Vector3[] { new Vector3(0, 0, 0), new Vector3(4, 5, 6) }, new Quaternion[] { new Quaternion(0, 0, 0, 1) });
            return "";
        }
        public static string SendCount(NetworkView view, int mode, int n)
        {
            view.RPC("Count", (RPCMode)mode, n);
            return "";
        }
        public static string SendCountTo(NetworkView view, int player, int n)
        {
            NetworkPlayer[] players = Network.connections;
            foreach (NetworkPlayer target in players)
                if (target.ToString() == player.ToString())
                    view.RPC("Count", target, n);
            return "";
        }
        // The refusals of the sending side, one per case.
        public static string SendBad(NetworkView view, int which)
        {
            switch (which)
            {
                case 0: view.RPC("Count", RPCMode.Others); break;
                case 1: view.RPC("Count", RPCMode.Others, 1, 2, 3); break;
                case 2: view.RPC("Count", RPCMode.Others, new object[] { null }); break;
                case 3: view.RPC("Count", RPCMode.Others, "one"); break;
                case 4: view.RPC("Texts", RPCMode.Others, new object[] { new string[] { "a" } }); break;
                case 5: view.RPC("NotMarked", RPCMode.Others, 1); break;
                case 6: view.RPC("Missing", RPCMode.Others, 1); break;
                case 7: view.RPC("Values", RPCMode.Others, true, 1, 1.0f, "s", Network.player, view.viewID, new Vector3(0, 0, 0)); break;
            }
            return "";
        }
        public static string SendThrows(NetworkView view, int n)
        {
            view.RPC("Throws", RPCMode.All, n);
            return "";
        }
        public static string RemoveAllBuffered()
        {
            Network.RemoveRPCs(NetworkViewID.unassigned);
            return "";
        }
        public static string SetGroup(NetworkView view, int group)
        {
            view.group = group;
            return view.group.ToString();
        }
        public static string Observe(NetworkView view, Component observed, int mode)
        {
            view.observed = observed;
            view.stateSynchronization = (NetworkStateSynchronization)mode;
            return (view.observed == observed) + " " + view.stateSynchronization;
        }
        public static string SetState(SerializedState state, int number, float real, string text, bool flag)
        {
            state.number = number;
            state.real = real;
            state.text = text;
            state.flag = flag;
            return "";
        }
        public static string UseKeptStream()
        {
            try
            {
                int value = 1;
                SerializedState.s_Kept.Serialize(ref value);
                return "no exception";
            }
            catch (NullReferenceException exception)
            {
                return exception.Message;
            }
        }
        public static string Instantiate(GameObject prefab, int group)
        {
            VeltoEngine.Object made = Network.Instantiate(prefab, new Vector3(1, 0, 0), Quaternion.identity, group);
            GameObject copy = made as GameObject;
            return copy != null ? copy.networkView.viewID.ToString() : "none";
        }
        public static string DestroyView(NetworkView view)
        {
            Network.Destroy(view.viewID);
            return "";
        }

        // One value through a stream made for the test's packer.
        public static int WriteChar(BitStream stream, int value)
        {
            char c = (char)value;
            stream.Serialize(ref c);
            return c;
        }
        // The stream's bool form: an int that travels as one bit and comes back 0 or 1.
        public static string WriteBool(BitStream stream, int value)
        {
            object[] arguments = new object[] { value };
            typeof(BitStream).GetMethod("Serializeb", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance)
                .Invoke(stream, arguments);
            return stream.isWriting + " " + arguments[0];
        }
    }
}
