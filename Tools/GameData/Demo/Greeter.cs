using System;
using VeltoEngine;

// A script with serialized fields to start one of your own from: the game-data builder's --field
// options give them values (see the README), the fields it is not given keep the defaults below.
public class Greeter : MonoBehaviour
{
    public string greeting = "hello";
    public int times = 1;
    public float pitch = 1.0f;
    public bool shout;

    void Start()
    {
        // The pitch is printed in whole percent: the runtime here has no float formatting.
        int percent = (int)Math.Round(pitch * 100.0f);
        for (int i = 0; i < times; i++)
            Console.WriteLine("Greeter: " + (shout ? greeting.ToUpper() : greeting) + " at " + percent + "% pitch");
    }
}
