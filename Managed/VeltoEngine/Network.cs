using System;

namespace VeltoEngine
{
    // The legacy high-level networking: start a server or connect to one, then call RPCs through
    // network views and instantiate prefabs on every peer.
    public sealed partial class Network
    {
        const uint kAllGroups = 0xFFFFFFFF;

        public static NetworkConnectionError InitializeServer(int connections, int listenPort)
        {
            return Internal_InitializeServerDeprecated(connections, listenPort);
        }

        public static NetworkConnectionError Connect(string IP, int remotePort)
        {
            return Connect(IP, remotePort, "");
        }
        public static NetworkConnectionError Connect(string IP, int remotePort, string password)
        {
            return Internal_ConnectToSingleIP(IP, remotePort, 0, password);
        }
        public static NetworkConnectionError Connect(string[] IPs, int remotePort)
        {
            return Connect(IPs, remotePort, "");
        }
        public static NetworkConnectionError Connect(string[] IPs, int remotePort, string password)
        {
            return Internal_ConnectToIPs(IPs, remotePort, 0, password);
        }
        public static NetworkConnectionError Connect(string GUID)
        {
            return Connect(GUID, "");
        }
        public static NetworkConnectionError Connect(string GUID, string password)
        {
            return Internal_ConnectToGuid(GUID, password);
        }
        public static NetworkConnectionError Connect(HostData hostData)
        {
            return Connect(hostData, "");
        }
        // A host behind NAT is reached through its GUID, any other at its addresses.
        public static NetworkConnectionError Connect(HostData hostData, string password)
        {
            if (hostData == null)
                throw new NullReferenceException();
            if (hostData.guid != null && hostData.guid.Length > 0 && hostData.useNat)
                return Connect(hostData.guid, password);
            return Connect(hostData.ip, hostData.port, password);
        }

        public static void Disconnect() { Disconnect(200); }
        public static void CloseConnection(NetworkPlayer target, bool sendDisconnectionNotification)
        {
            CloseConnection(target.index, sendDisconnectionNotification);
        }

        public static NetworkPlayer player { get { return new NetworkPlayer(Internal_GetPlayer()); } }

        public static NetworkViewID AllocateViewID()
        {
            NetworkViewID viewID;
            Internal_AllocateViewID(out viewID);
            return viewID;
        }

        public static Object Instantiate(Object prefab, Vector3 position, Quaternion rotation, int group)
        {
            return INTERNAL_CALL_Instantiate(prefab, ref position, ref rotation, group);
        }

        public static void Destroy(NetworkViewID viewID) { INTERNAL_CALL_Destroy(ref viewID); }
        public static void Destroy(GameObject gameObject)
        {
            if (gameObject == null)
                return;
            NetworkView view = gameObject.networkView;
            if (view != null)
                Destroy(view.viewID);
            else
                Debug.LogError("Couldn't destroy game object because no network view is attached to it.");
        }
        public static void DestroyPlayerObjects(NetworkPlayer playerID) { DestroyPlayerObjects(playerID.index); }

        public static void RemoveRPCs(NetworkPlayer playerID) { Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, kAllGroups); }
        public static void RemoveRPCs(NetworkPlayer playerID, int group)
        {
            Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, GroupMask(group));
        }
        public static void RemoveRPCs(NetworkViewID viewID) { Internal_RemoveRPCs(NetworkPlayer.unassigned, viewID, kAllGroups); }
        public static void RemoveRPCsInGroup(int group)
        {
            Internal_RemoveRPCs(NetworkPlayer.unassigned, NetworkViewID.unassigned, GroupMask(group));
        }
        static void Internal_RemoveRPCs(NetworkPlayer playerID, NetworkViewID viewID, uint channelMask)
        {
            INTERNAL_CALL_Internal_RemoveRPCs(playerID.index, ref viewID, channelMask);
        }
        // Groups beyond 31 name no bit, so such a removal matches nothing.
        static uint GroupMask(int group) { return group >= 0 && group < 32 ? 1u << group : 0u; }

        public static int GetLastPing(NetworkPlayer player) { return GetLastPing(player.index); }
        public static int GetAveragePing(NetworkPlayer player) { return GetAveragePing(player.index); }

        public static void SetReceivingEnabled(NetworkPlayer player, int group, bool enabled)
        {
            SetReceivingEnabled(player.index, group, enabled);
        }
        public static void SetSendingEnabled(int group, bool enabled) { Internal_SetSendingGlobal(group, enabled); }
        public static void SetSendingEnabled(NetworkPlayer player, int group, bool enabled)
        {
            Internal_SetSendingSpecific(player.index, group, enabled);
        }

        public static double time
        {
            get
            {
                double t;
                Internal_GetTime(out t);
                return t;
            }
        }

        public static ConnectionTesterStatus TestConnection() { return TestConnection(false); }
        public static ConnectionTesterStatus TestConnectionNAT() { return TestConnectionNAT(false); }
    }
}
