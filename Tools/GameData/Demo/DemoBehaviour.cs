using VeltoEngine;

// The demo game's one script: counts its frames and keeps the last message the host sent it.
public class DemoBehaviour : MonoBehaviour
{
    public static int updates;
    public static string lastMessage = "";

    void Update()
    {
        updates++;
    }

    void OnMsg(string message)
    {
        lastMessage = message;
    }
}
