using System;
using VeltoEngine;

// Throws in its third Update; the frames after it still run.
public class Thrower : MonoBehaviour
{
    int frames;

    void Update()
    {
        frames++;
        if (frames == 3)
            throw new InvalidOperationException("Thrower: out of fuel");
        if (frames == 6)
            Debug.Log("Thrower: frame 6 ran after the exception");
    }
}
