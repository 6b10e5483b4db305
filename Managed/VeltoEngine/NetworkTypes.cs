using System;

namespace VeltoEngine
{
    public enum NetworkPeerType { Disconnected = 0, Server = 1, Client = 2, Connecting = 3 }
    public enum NetworkLogLevel { Off = 0, Informational = 1, Full = 2 }
    public enum RPCMode { Server = 0, Others = 1, All = 2, OthersBuffered = 5, AllBuffered = 6 }
    public enum NetworkStateSynchronization { Off = 0, ReliableDeltaCompressed = 1, Unreliable = 2 }
    public enum NetworkDisconnection { LostConnection = 20, Disconnected = 19 }
    public enum NetworkConnectionError
    {
        NoError = 0, RSAPublicKeyMismatch = 21, InvalidPassword = 23, ConnectionFailed = 15,
        TooManyConnectedPlayers = 18, ConnectionBanned = 22, AlreadyConnectedToServer = 16,
        AlreadyConnectedToAnotherServer = -1, CreateSocketOrThreadFailure = -2, IncorrectParameters = -3,
        EmptyConnectTarget = -4, InternalDirectConnectFailed = -5, NATTargetNotConnected = 69,
        NATTargetConnectionLost = 71, NATPunchthroughFailed = 73
    }
    public enum ConnectionTesterStatus
    {
        Error = -2, Undetermined = -1, PrivateIPNoNATPunchthrough = 0, PrivateIPHasNATPunchThrough = 1,
        PublicIPIsConnectable = 2, PublicIPPortBlocked = 3, PublicIPNoServerStarted = 4,
        LimitedNATPunchthroughPortRestricted = 5, LimitedNATPunchthroughSymmetric = 6, NATpunchthroughFullCone = 7,
        NATpunchthroughAddressRestrictedCone = 8
    }
    public enum MasterServerEvent
    {
        RegistrationFailedGameType = 0, RegistrationFailedGameName = 1, RegistrationFailedNoServer = 2,
        RegistrationSucceeded = 3, HostListReceived = 4
    }

    // A player of the legacy networking, by its player index (0 is the server, -2 the server behind
    // the proxy). The local player's own address comes from this machine.
    public partial struct NetworkPlayer
    {
        internal int index;

        internal NetworkPlayer(int playerIndex) { index = playerIndex; }

        bool IsLocal { get { return index == Internal_GetPlayerIndex(); } }
        public string ipAddress { get { return IsLocal ? Internal_GetLocalIP() : Internal_GetIPAddress(index); } }
        public int port { get { return IsLocal ? Internal_GetLocalPort() : Internal_GetPort(index); } }
        public string guid { get { return IsLocal ? Internal_GetLocalGUID() : Internal_GetGUID(index); } }
        public string externalIP { get { return Internal_GetExternalIP(); } }
        public int externalPort { get { return Internal_GetExternalPort(); } }
        internal static NetworkPlayer unassigned { get { return new NetworkPlayer(-1); } }

        public override string ToString() { return index.ToString(); }
        public override int GetHashCode() { return index.GetHashCode(); }
        public override bool Equals(object other) { return other is NetworkPlayer && ((NetworkPlayer)other).index == index; }
        public static bool operator ==(NetworkPlayer lhs, NetworkPlayer rhs) { return lhs.index == rhs.index; }
        public static bool operator !=(NetworkPlayer lhs, NetworkPlayer rhs) { return lhs.index != rhs.index; }
    }

    // A network view's id, the same on every peer: level prefix, id and type as the engine keeps them.
    public partial struct NetworkViewID
    {
        int a;
        int b;
        int c;

        internal NetworkViewID(int levelPrefix, int id, int type) { a = levelPrefix; b = id; c = type; }

        public static NetworkViewID unassigned
        {
            get
            {
                NetworkViewID id;
                INTERNAL_get_unassigned(out id);
                return id;
            }
        }
        public bool isMine
        {
            get
            {
                NetworkViewID id = this;
                return INTERNAL_CALL_Internal_IsMine(ref id);
            }
        }
        public NetworkPlayer owner
        {
            get
            {
                NetworkViewID id = this;
                int player;
                INTERNAL_CALL_Internal_GetOwner(ref id, out player);
                return new NetworkPlayer(player);
            }
        }

        public override string ToString()
        {
            NetworkViewID id = this;
            return INTERNAL_CALL_Internal_GetString(ref id);
        }
        public override int GetHashCode() { return a ^ b ^ c; }
        public override bool Equals(object other) { return other is NetworkViewID && this == (NetworkViewID)other; }
        public static bool operator ==(NetworkViewID lhs, NetworkViewID rhs) { return INTERNAL_CALL_Internal_Compare(ref lhs, ref rhs); }
        public static bool operator !=(NetworkViewID lhs, NetworkViewID rhs) { return !(lhs == rhs); }
    }

    // What a receiver learns about a message: when it was sent, by whom and for which view.
    public partial struct NetworkMessageInfo
    {
        double m_TimeStamp;
        NetworkPlayer m_Sender;
        NetworkViewID m_ViewID;

        internal NetworkMessageInfo(double timeStamp, NetworkPlayer sender, NetworkViewID viewID)
        {
            m_TimeStamp = timeStamp;
            m_Sender = sender;
            m_ViewID = viewID;
        }

        public double timestamp { get { return m_TimeStamp; } }
        public NetworkPlayer sender { get { return m_Sender; } }
        public NetworkView networkView
        {
            get
            {
                if (m_ViewID == NetworkViewID.unassigned)
                {
                    Debug.LogError("No NetworkView is assigned to this NetworkMessageInfo object. Note that this is expected in OnNetworkInstantiate().");
                    return NullNetworkView();
                }
                return NetworkView.Find(m_ViewID);
            }
        }
    }

    // One host of a master-server answer; the engine fills the fields in this order.
    public sealed class HostData
    {
        int m_Nat;
        string m_GameType;
        string m_GameName;
        int m_ConnectedPlayers;
        int m_PlayerLimit;
        string[] m_IP;
        int m_Port;
        int m_PasswordProtected;
        string m_Comment;
        string m_GUID;

        public bool useNat { get { return m_Nat != 0; } set { m_Nat = value ? 1 : 0; } }
        public string gameType { get { return m_GameType; } set { m_GameType = value; } }
        public string gameName { get { return m_GameName; } set { m_GameName = value; } }
        public int connectedPlayers { get { return m_ConnectedPlayers; } set { m_ConnectedPlayers = value; } }
        public int playerLimit { get { return m_PlayerLimit; } set { m_PlayerLimit = value; } }
        public string[] ip { get { return m_IP; } set { m_IP = value; } }
        public int port { get { return m_Port; } set { m_Port = value; } }
        public bool passwordProtected { get { return m_PasswordProtected != 0; } set { m_PasswordProtected = value ? 1 : 0; } }
        public string comment { get { return m_Comment; } set { m_Comment = value; } }
        public string guid { get { return m_GUID; } set { m_GUID = value; } }
    }

    public partial class Component
    {
        public NetworkView networkView { get { return GetComponent(typeof(NetworkView)) as NetworkView; } }
    }
    public partial class GameObject
    {
        public NetworkView networkView { get { return GetComponent(typeof(NetworkView)) as NetworkView; } }
    }
}
