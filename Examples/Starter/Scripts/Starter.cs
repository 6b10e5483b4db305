using VeltoEngine;

// A game's first script, to start one of your own from: it spins the coins below "Coins" and says
// where the crate it was given is, at the start and once it has fallen. game.json gives its fields
// their values; the host's message (velto-host --send Game OnMsg <text>) reaches OnMsg.
public class Starter : MonoBehaviour
{
    public Transform crate;
    public Transform coins;
    public float spin = 45.0f;
    bool reported;

    void Start()
    {
        Debug.Log("Starter: " + coins.childCount + " coins, the crate at y " + crate.position.y.ToString("F1"));
    }

    void Update()
    {
        // A coin turns about its own axis, which stands upright after its quarter turn about x.
        foreach (Transform coin in coins)
            coin.Rotate(0.0f, spin * Time.deltaTime, 0.0f, Space.World);
        if (!reported && Time.time > 2.0f)
        {
            reported = true;
            Debug.Log("Starter: after 2 s the crate is at y " + crate.position.y.ToString("F1"));
        }
    }

    void OnMsg(string message)
    {
        Debug.Log("Starter: the host says " + message);
    }
}
