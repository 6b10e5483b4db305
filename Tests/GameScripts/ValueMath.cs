using VeltoEngine;

// A turret's sums: the way to its target, the turn to face it, where its muzzle and barrel tip
// are, and its heat colour by distance.
public class ValueMath : MonoBehaviour
{
    public Vector3 turret = new Vector3(1f, 0f, 1f);
    public Vector3 target = new Vector3(4f, 0f, 5f);

    void Start()
    {
        Vector3 toTarget = target - turret;
        Quaternion aim = Quaternion.LookRotation(toTarget);
        float yaw = aim.eulerAngles.y;
        float turn = Mathf.DeltaAngle(350f, yaw);
        Vector3 muzzle = turret + aim * Vector3.forward * 0.5f;
        Color heat = Color.Lerp(Color.blue, Color.red, Mathf.InverseLerp(0f, 10f, toTarget.magnitude));
        Matrix4x4 barrel = Matrix4x4.TRS(turret, aim, Vector3.one * 2f);
        Vector3 tip = barrel.MultiplyPoint3x4(Vector3.forward);
        Debug.Log("ValueMath: distance " + toTarget.magnitude + ", yaw " + yaw.ToString("F1") + ", turn "
                  + turn.ToString("F1") + ", muzzle " + muzzle + ", tip " + tip + ", short " + Vector3.ClampMagnitude(toTarget, 2f)
                  + ", heat " + heat);
    }
}
