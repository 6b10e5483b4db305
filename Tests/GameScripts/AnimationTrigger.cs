using System.Collections;
using VeltoEngine;

// A door that rises when something enters the doorway before it: a ball dropped into the doorway's
// trigger plays the door's "Open" clip, made here, and the script reports where the door ended.
public class AnimationTrigger : MonoBehaviour
{
    public class Doorway : MonoBehaviour
    {
        public Animation door;
        public string enteredBy;

        void OnTriggerEnter(Collider other)
        {
            enteredBy = other.gameObject.name;
            door.Play("Open");
        }
    }

    IEnumerator Start()
    {
        GameObject frame = new GameObject("Doorframe");
        frame.transform.position = new Vector3(0f, 0f, 20f);
        GameObject door = GameObject.CreatePrimitive(PrimitiveType.Cube);
        door.name = "Door";
        door.transform.SetParent(frame.transform, false);

        AnimationClip open = new AnimationClip();
        open.legacy = true;
        open.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, 0f, 0.5f, 0f));
        open.SetCurve("", typeof(Transform), "localPosition.y", AnimationCurve.EaseInOut(0f, 0f, 0.5f, 3f));
        open.SetCurve("", typeof(Transform), "localPosition.z", AnimationCurve.Linear(0f, 0f, 0.5f, 0f));
        Animation animation = door.AddComponent<Animation>();
        animation.playAutomatically = false;
        animation.AddClip(open, "Open");

        GameObject doorway = new GameObject("Doorway");
        doorway.transform.position = new Vector3(0f, 0f, 17f);
        BoxCollider zone = doorway.AddComponent<BoxCollider>();
        zone.isTrigger = true;
        zone.size = new Vector3(4f, 2f, 4f);
        Doorway watcher = doorway.AddComponent<Doorway>();
        watcher.door = animation;

        GameObject ball = GameObject.CreatePrimitive(PrimitiveType.Sphere);
        ball.name = "Ball";
        ball.transform.position = new Vector3(0f, 4f, 17f);
        ball.AddComponent<Rigidbody>();

        bool stillBefore = door.transform.localPosition == Vector3.zero;
        yield return new WaitUntil(() => watcher.enteredBy != null);
        yield return new WaitWhile(() => animation.isPlaying);
        Debug.Log("AnimationTrigger: closed until " + (stillBefore ? "entered" : "moved early") + " by " + watcher.enteredBy
                  + ", door at " + door.transform.localPosition.ToString("F1"));
    }
}
