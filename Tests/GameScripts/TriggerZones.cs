using System.Collections.Generic;
using VeltoEngine;

// A box of each kind (kinematic, static, dynamic) walks through a trigger zone of each kind
// (static, kinematic, dynamic), moved by Rigidbody.MovePosition or by transform.position, and
// counts the trigger messages it gets.
public class TriggerZones : MonoBehaviour
{
    public class Counter : MonoBehaviour
    {
        public int enters;
        public int stays;
        public int exits;

        void OnTriggerEnter(Collider other) { enters++; }
        void OnTriggerStay(Collider other) { stays++; }
        void OnTriggerExit(Collider other) { exits++; }
    }

    class Walk
    {
        public string name;
        public Transform mover;
        public Rigidbody body;
        public bool byMovePosition;
        public Counter counter;
        // The steps that ended with the box overlapping its zone (centres less than 1 apart).
        public int inside;
    }

    readonly List<Walk> walks = new List<Walk>();
    int steps;

    static Rigidbody Body(GameObject thing, bool kinematic)
    {
        Rigidbody body = thing.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.isKinematic = kinematic;
        return body;
    }

    void Start()
    {
        string[] kinds = { "kinematic", "static", "dynamic" };
        float z = 0f;
        foreach (bool byMovePosition in new[] { true, false })
        {
            foreach (string bodyKind in kinds)
            {
                // A collider without a body cannot be moved through its body.
                if (byMovePosition && bodyKind == "static")
                    continue;
                foreach (string zoneKind in new[] { "static", "kinematic", "dynamic" })
                {
                    z += 5f;
                    GameObject zone = GameObject.CreatePrimitive(PrimitiveType.Cube);
                    zone.name = zoneKind + " zone";
                    zone.transform.position = new Vector3(0f, 0f, z);
                    zone.GetComponent<Collider>().isTrigger = true;
                    if (zoneKind != "static")
                        Body(zone, zoneKind == "kinematic");

                    GameObject mover = GameObject.CreatePrimitive(PrimitiveType.Cube);
                    mover.transform.position = new Vector3(-3f, 0f, z);
                    Walk walk = new Walk();
                    walk.name = (byMovePosition ? "MovePosition " : "position ") + bodyKind + " into " + zoneKind;
                    walk.mover = mover.transform;
                    walk.body = bodyKind != "static" ? Body(mover, bodyKind == "kinematic") : null;
                    walk.byMovePosition = byMovePosition;
                    walk.counter = mover.AddComponent<Counter>();
                    walks.Add(walk);
                }
            }
        }
    }

    void FixedUpdate()
    {
        steps++;
        foreach (Walk walk in walks)
        {
            // Where the last step left the box.
            if (steps > 1 && Mathf.Abs(walk.mover.position.x) < 1f)
                walk.inside++;
            if (steps > 60)
                continue;
            Vector3 next = walk.mover.position + new Vector3(0.1f, 0f, 0f);
            if (walk.byMovePosition)
                walk.body.MovePosition(next);
            else
                walk.mover.position = next;
        }
        if (steps != 63)
            return;
        foreach (Walk walk in walks)
            Debug.Log("TriggerZones: " + walk.name + " " + walk.counter.enters + "/" + walk.counter.stays + "/"
                      + walk.counter.exits + " inside " + walk.inside);
        Debug.Log("TriggerZones: done");
    }
}
