using System;
using VeltoEngine;

// Reports where the game object's Animation has moved its child "Mover" once the clip "move" has
// played half a second (the game-data builder's --animation scene: one unit along x a second), with
// how far the clip's advance since the first one a frame saw is from whole fixed steps (none when it
// animates physics), or, when the clip has not advanced a second after the first frame, that it was not
// updated. Times are printed in whole milliseconds: the runtime here has no float formatting.
public class AnimationCheck : MonoBehaviour
{
    float m_FirstFrame = -1.0f;
    float m_FirstAdvance = -1.0f;
    bool m_Reported;

    static int Milliseconds(float seconds)
    {
        return (int)Math.Round(seconds * 1000.0f);
    }

    void Update()
    {
        if (m_Reported)
            return;
        if (m_FirstFrame < 0.0f)
            m_FirstFrame = Time.time;
        Animation animation = (Animation)GetComponent(typeof(Animation));
        AnimationState state = animation["move"];
        float x = transform.Find("Mover").localPosition.x;
        if (m_FirstAdvance < 0.0f && state.time > 0.0f)
            m_FirstAdvance = state.time;
        if (state.time >= 0.5f)
        {
            m_Reported = true;
            // How far the advance since the first one is from a whole number of fixed steps, in
            // thousandths of a step.
            double steps = (state.time - m_FirstAdvance) / Time.fixedDeltaTime;
            int offSteps = (int)Math.Round((steps - Math.Round(steps)) * 1000.0);
            Console.WriteLine("AnimationCheck: x " + Milliseconds(x) + " at " + Milliseconds(state.time)
                + " ms, off whole fixed steps by " + offSteps + " thousandths");
        }
        else if (Time.time - m_FirstFrame > 1.0f)
        {
            m_Reported = true;
            Console.WriteLine("AnimationCheck: not updated, x " + Milliseconds(x) + " at " + Milliseconds(state.time) + " ms");
        }
    }
}
