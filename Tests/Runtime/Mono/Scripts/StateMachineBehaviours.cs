using VeltoEngine;

namespace TestScripts.Behaviours
{
    // One callback of each kind of parameter list: the listed ones, the listed ones and the
    // playable, and a list the engine does not take.
    public class StepBehaviour : StateMachineBehaviour
    {
        void OnStateEnter(Animator animator, AnimatorStateInfo info, int layer) { }
        void OnStateUpdate(Animator animator, AnimatorStateInfo info, int layer, object playable) { }
        void OnStateMove(Animator animator, int layer) { }
        void OnStateMachineEnter(Animator animator, int path) { }
        void OnStateMachineExit(Animator animator, int path, object playable) { }
    }

    [SharedBetweenAnimators]
    public class SharedStepBehaviour : StepBehaviour { }

    // Records the callbacks it gets: the layer or path, and whether a playable came along.
    public class StateListener : MonoBehaviour
    {
        void OnStateEnter(Animator animator, AnimatorStateInfo info, int layer) { Recorder.Add("Enter" + layer); }
        void OnStateExit(Animator animator, AnimatorStateInfo info, int layer, object playable)
        {
            Recorder.Add("Exit" + layer + (playable == null ? "null" : "playable"));
        }
        void OnStateMachineEnter(Animator animator, int path) { Recorder.Add("Machine" + path); }
    }
}
