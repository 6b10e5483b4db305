using System;
using VeltoEngine;

// A script with serialized fields to start one of your own from: the game-data builder's --field
// options give them values (see the README), the fields it is not given keep the defaults below.
public class Greeter : MonoBehaviour
{
    public string greeting = "hello";
    public int times = 1;
    [Range(0.5f, 4f)] public float pitch = 1.0f;
    public bool shout;

    void Start()
    {
        int percent = Mathf.RoundToInt(pitch * 100.0f);
        // Each greeting lifts the object by the pitch: components by type, vectors by operators.
        Transform own = GetComponent<Transform>();
        Vector3 start = own.position;
        for (int i = 0; i < times; i++)
        {
            own.position += Vector3.up * pitch;
            Console.WriteLine("Greeter: " + (shout ? greeting.ToUpper() : greeting) + " at " + percent + "% pitch");
        }
        Debug.Log("Greeter: lifted by " + (own.position - start).y.ToString("F1"));
    }
}
