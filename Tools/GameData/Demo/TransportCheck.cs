using System;
using VeltoEngine;
using VeltoEngine.Networking;

// A script using the engine's UDP transport, which lives in an assembly of its own that the game
// carries beside the engine's.
public class TransportCheck : MonoBehaviour
{
    void Start()
    {
        NetworkTransport.Init();
        Console.WriteLine("TransportCheck: the transport started, largest packet " + NetworkTransport.GetMaxPacketSize() + " bytes");
        NetworkTransport.Shutdown();
    }
}
