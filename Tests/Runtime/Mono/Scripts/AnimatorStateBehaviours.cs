using VeltoEngine;
using VeltoEngine.Experimental.Director;

namespace TestScripts.Behaviours
{
    // Records the Animator's IK callback on its game object, with the layer.
    public class AnimatorIKListener : MonoBehaviour
    {
        void OnAnimatorIK(int layer) { Recorder.Add("AnimatorIK" + layer); }
    }

    // Records the IK and move callbacks of the state it is on, with the layer.
    public class StateIKListener : StateMachineBehaviour
    {
        void OnStateIK(Animator animator, AnimatorStateInfo info, int layer) { Recorder.Add("StateIK" + layer); }
        void OnStateMove(Animator animator, AnimatorStateInfo info, int layer) { Recorder.Add("StateMove" + layer); }
    }

    // Records each entry into its state and keeps the playable it came with.
    public class StateEnterCounter : StateMachineBehaviour
    {
        void OnStateEnter(Animator animator, AnimatorStateInfo info, int layer, AnimatorControllerPlayable playable)
        {
            AnimatorBehaviourProbe.s_LastPlayable = playable;
            Recorder.Add("Enter" + layer + (playable == null ? "null" : "playable"));
        }
    }

    [SharedBetweenAnimators]
    public class SharedStateEnterCounter : StateEnterCounter { }
}

namespace TestScripts
{
    // A controller playable made the way scripts make one, and what the behaviours last received.
    public static class AnimatorBehaviourProbe
    {
        public static AnimatorControllerPlayable s_LastPlayable;
        public static AnimatorControllerPlayable MakePlayable(RuntimeAnimatorController controller)
        {
            return new AnimatorControllerPlayable(controller);
        }
        public static string LastPlayableIs(AnimatorControllerPlayable playable)
        {
            return (s_LastPlayable != null && object.ReferenceEquals(s_LastPlayable, playable)).ToString();
        }
        public static void Dispose(AnimatorControllerPlayable playable)
        {
            s_LastPlayable = null;
            playable.Dispose();
        }
    }
}
