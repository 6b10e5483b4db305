using System;
using VeltoEngine;

// The demo game's one script: says when it starts, counts its frames and prints every message the
// host sends it, so a run shows the scripts really run.
public class DemoBehaviour : MonoBehaviour
{
    public static int updates;
    public static string lastMessage = "";

    void Start()
    {
        Console.WriteLine("DemoBehaviour: Start");
    }

    void Update()
    {
        updates++;
    }

    void OnMsg(string message)
    {
        lastMessage = message;
        Console.WriteLine("DemoBehaviour: OnMsg \"" + message + "\" after " + updates + " updates");
    }
}
