using System;
using System.Reflection;
using VeltoEngine;
using VeltoEngine.Experimental.Director;
using Object = VeltoEngine.Object;

namespace TestScripts
{
    // The Animator, controller and animation-playable calls driven from C# on objects the test
    // made natively; exceptions come back as their type's name.
    public static class AnimatorCalls
    {
        static string Caught(Exception exception)
        {
            if (exception is TargetInvocationException && exception.InnerException != null)
                exception = exception.InnerException;
            return exception.GetType().Name;
        }

        public static string Parameters(Animator animator)
        {
            animator.SetFloat("Speed", 2.0f);
            float speed = animator.GetFloat("Speed");
            animator.SetFloat("Nope", 1.0f);
            float unknown = animator.GetFloat("Nope");
            bool curve = animator.IsParameterControlledByCurve("Speed");
            animator.SetInteger(Animator.StringToHash("Count"), 7);
            return speed + "," + unknown + "," + curve + "," + animator.GetInteger("Count") + "," + animator.parameterCount
                + "," + animator.parameters[0].name + ":" + animator.parameters[0].type;
        }

        public static string TriggerAndFloat(Animator animator)
        {
            animator.SetTrigger("Go");
            animator.SetFloat("Speed", 3.0f);
            return animator.GetBool("Go").ToString();
        }

        public static string States(Animator animator)
        {
            animator.CrossFade(Animator.StringToHash("Once"), 0.25f, 0, 0.3f);
            AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
            return animator.layerCount + "," + animator.GetLayerName(0) + "," + animator.GetLayerIndex("Base") + ","
                + info.IsName("Loop") + "," + info.loop + "," + animator.HasState(0, Animator.StringToHash("Once")) + ","
                + animator.IsInTransition(0) + "," + animator.GetCurrentAnimatorClipInfo(0).Length;
        }

        public static string MatchAt(Animator animator)
        {
            MatchTargetWeightMask mask = new MatchTargetWeightMask(new Vector3(1.0f, 1.0f, 1.0f), 0.0f);
            animator.MatchTarget(new Vector3(1.0f, 0.0f, 0.0f), new Quaternion(0.0f, 0.0f, 0.0f, 1.0f), AvatarTarget.Root,
                mask, 0.2f, 0.5f);
            bool matching = animator.isMatchingTarget;
            animator.InterruptMatchTarget(false);
            return matching + "," + animator.isMatchingTarget;
        }

        public static string Recorder(Animator animator)
        {
            animator.speed = -1.0f;
            float offline = animator.speed;
            animator.recorderStartTime = 5.0f;
            float start = animator.recorderStartTime;
            float playback = animator.playbackTime;
            animator.StartRecording(0);
            AnimatorRecorderMode recording = animator.recorderMode;
            animator.speed = -1.0f;
            float negative = animator.speed;
            animator.StopRecording();
            animator.StartPlayback();
            AnimatorRecorderMode playing = animator.recorderMode;
            animator.StopPlayback();
            return offline + "," + start + "," + playback + "," + recording + "," + negative + "," + playing + ","
                + animator.speed;
        }

        public static string Neutral(Animator animator)
        {
            return animator.GetFloat("Speed") + "," + animator.parameters.Length + "," + animator.layerCount + ","
                + animator.GetLayerWeight(0) + "," + animator.isHuman + "," + animator.humanScale + ","
                + animator.GetIKPosition(AvatarIKGoal.LeftFoot).x + "," + animator.isInIKPass + ","
                + (animator.GetBoneTransform(HumanBodyBones.Hips) == null) + ","
                + (animator.runtimeAnimatorController == null) + "," + animator.fireEvents;
        }

        public static string NullAnimator()
        {
            string caught = "";
            Animator none = null;
            try { none.SetFloat("Speed", 1.0f); } catch (Exception e) { caught += Caught(e); }
            try { AnimatorUtility.OptimizeTransformHierarchy(null, null); } catch (Exception e) { caught += "," + Caught(e); }
            return caught;
        }

        // An override controller made from a script on the given base; its clip "A" replaced by "C".
        public static string Overrides(RuntimeAnimatorController baseController, AnimationClip replacement)
        {
            AnimatorOverrideController overrides = new AnimatorOverrideController();
            string before = (overrides.runtimeAnimatorController == null) + "," + overrides.animationClips.Length;
            overrides.runtimeAnimatorController = baseController;
            overrides["A"] = replacement;
            AnimationClip effective = overrides["A"];
            AnimationClipPair[] pairs = overrides.clips;
            string names = "";
            foreach (AnimationClip clip in overrides.animationClips)
                names += clip.name;
            overrides["Missing"] = replacement;
            return before + "|" + (overrides.runtimeAnimatorController == baseController) + "," + effective.name + ","
                + pairs.Length + "," + pairs[0].originalClip.name + ">" + pairs[0].overrideClip.name + ","
                + (pairs[1].overrideClip == null) + "," + names + "," + baseController.animationClips.Length;
        }

        public static string Playables(RuntimeAnimatorController controller, AnimationClip clip)
        {
            AnimatorControllerPlayable playable = new AnimatorControllerPlayable(controller);
            playable.SetFloat("Speed", 4.0f);
            string text = playable.GetFloat("Speed") + "," + playable.layerCount + "," + playable.GetLayerName(0) + ","
                + (playable.animatorController == controller) + "," + playable.parameterCount + ","
                + playable.GetCurrentAnimatorStateInfo(0).IsName("Loop");
            AnimationClipPlayable clipPlayable = new AnimationClipPlayable(clip);
            clipPlayable.speed = 2.0f;
            text += "," + clipPlayable.speed + "," + (clipPlayable.clip == clip);
            AnimationMixerPlayable mixer = new AnimationMixerPlayable();
            bool connected = Playable.Connect(playable, mixer);
            text += "," + connected + "," + mixer.inputCount;
            mixer.Dispose();
            clipPlayable.Dispose();
            playable.Dispose();
            string caught = "";
            try { playable.SetFloat("Speed", 1.0f); } catch (Exception e) { caught = Caught(e); }
            return text + "|" + caught;
        }
    }
}
