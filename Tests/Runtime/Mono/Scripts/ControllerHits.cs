using VeltoEngine;

namespace TestScripts
{
    // Writes down every hit its controller's moves report, as a script reads them.
    public class ControllerHitRecorder : MonoBehaviour
    {
        static string Vector(Vector3 v) { return v.x.ToString("F4") + " " + v.y.ToString("F4") + " " + v.z.ToString("F4"); }

        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            if (hit == null)
            {
                Recorder.Add("null hit");
                return;
            }
            Recorder.Add("collider " + hit.collider.name + " " + hit.collider.GetType().Name);
            Recorder.Add("point " + Vector(hit.point));
            Recorder.Add("normal " + Vector(hit.normal));
            Recorder.Add("direction " + Vector(hit.moveDirection));
            Recorder.Add("length " + hit.moveLength.ToString("F4"));
            Recorder.Add("controller " + (hit.controller == GetComponent<CharacterController>()));
            Recorder.Add("touched " + hit.gameObject.name + " " + (hit.transform == hit.collider.transform) + " "
                         + (hit.rigidbody == null ? "no body" : hit.rigidbody.name));
        }
    }

    public static class ControllerMoves
    {
        public static string Move(CharacterController controller, float x, float y, float z)
        {
            return ((int)controller.Move(new Vector3(x, y, z))).ToString();
        }
    }
}
