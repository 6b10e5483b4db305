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
}
