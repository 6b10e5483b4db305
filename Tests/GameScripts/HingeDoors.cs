using System.Collections.Generic;
using VeltoEngine;

// Doors on hinges about the world's up axis, each turned by a motor or pulled by a spring, with
// and without limits; half a second and then two seconds in, each says how it turned.
public class HingeDoors : MonoBehaviour
{
    class Door
    {
        public string name;
        public Rigidbody body;
        public HingeJoint hinge;
    }

    readonly List<Door> doors = new List<Door>();
    int steps;

    void Add(string name, bool motor, float value, bool limits)
    {
        GameObject door = GameObject.CreatePrimitive(PrimitiveType.Cube);
        door.transform.position = new Vector3(doors.Count * 3f, 0f, 10f);
        door.transform.localScale = new Vector3(1f, 2f, 0.2f);
        Rigidbody body = door.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.angularDrag = 0f;
        HingeJoint hinge = door.AddComponent<HingeJoint>();
        hinge.axis = Vector3.up;
        if (motor)
        {
            JointMotor jointMotor = hinge.motor;
            jointMotor.targetVelocity = value;
            jointMotor.force = 1000f;
            hinge.motor = jointMotor;
            hinge.useMotor = true;
        }
        else
        {
            JointSpring spring = hinge.spring;
            spring.spring = 50f;
            spring.damper = 5f;
            spring.targetPosition = value;
            hinge.spring = spring;
            hinge.useSpring = true;
        }
        if (limits)
        {
            JointLimits jointLimits = hinge.limits;
            jointLimits.min = -20f;
            jointLimits.max = 30f;
            hinge.limits = jointLimits;
            hinge.useLimits = true;
        }
        Door entry = new Door();
        entry.name = name;
        entry.body = body;
        entry.hinge = hinge;
        doors.Add(entry);
    }

    void Start()
    {
        Add("motor +90", true, 90f, false);
        Add("motor -90", true, -90f, false);
        Add("motor +90 limited", true, 90f, true);
        Add("motor -90 limited", true, -90f, true);
        Add("spring to 40", false, 40f, false);
        Add("spring to -60 limited", false, -60f, true);
    }

    static float Yaw(Transform door)
    {
        float yaw = door.rotation.eulerAngles.y;
        return yaw > 180f ? yaw - 360f : yaw;
    }

    void FixedUpdate()
    {
        steps++;
        if (steps != 25 && steps != 100)
            return;
        foreach (Door door in doors)
            Debug.Log("HingeDoors: " + door.name + " at " + (steps * 20) + " ms: spin "
                      + door.body.angularVelocity.y.ToString("F2") + ", velocity " + door.hinge.velocity.ToString("F0")
                      + ", angle " + door.hinge.angle.ToString("F0") + ", yaw " + Yaw(door.body.transform).ToString("F0"));
        if (steps == 100)
            Debug.Log("HingeDoors: done");
    }
}
