using System;
using System.Collections;
using System.Collections.Generic;
using VeltoEngine;

namespace TestScripts
{
    public interface IApiProbe
    {
        string Label { get; }
    }

    // A behaviour that records the messages it receives.
    public class ApiProbe : MonoBehaviour, IApiProbe
    {
        public static readonly List<string> Received = new List<string>();
        public string label = "probe";
        public string Label { get { return label; } }
        void Ping() { Received.Add(label + ":ping"); }
        void Hit(int amount) { Received.Add(label + ":hit " + amount); }
    }
    public class OtherProbe : ApiProbe { }

    // The Object, Component and GameObject members of scripts, by their values; every object a
    // check makes is destroyed before it returns.
    public static class ObjectApiChecks
    {
        static GameObject Child(GameObject parent, string name)
        {
            GameObject child = new GameObject(name);
            child.transform.SetParent(parent.transform, false);
            return child;
        }

        public static string Components()
        {
            var c = new CheckTable();
            GameObject root = new GameObject("Root");
            try
            {
                GameObject child = Child(root, "Child");
                GameObject grandchild = Child(child, "Grandchild");
                ApiProbe onRoot = root.AddComponent<ApiProbe>();
                ApiProbe onChild = child.AddComponent<OtherProbe>();
                onChild.label = "child";
                ApiProbe onGrandchild = grandchild.AddComponent<ApiProbe>();
                onGrandchild.label = "grandchild";

                c.True("AddComponent<T> gives the component", (object)onRoot != null && onRoot.gameObject == root);
                c.Same("GetComponent<T>", root.GetComponent<ApiProbe>(), onRoot);
                c.Same("GetComponent<T> of an interface", (object)child.GetComponent<IApiProbe>(), (object)onChild);
                c.Same("GetComponent<T> of a derived class", child.GetComponent<ApiProbe>(), onChild);
                c.True("GetComponent<T> of none is null", (object)root.GetComponent<OtherProbe>() == null);
                c.True("GetComponent<T> of a missing engine class is null", (object)root.GetComponent<Camera>() == null);
                c.Same("Component.GetComponent<T>", onGrandchild.GetComponent<IApiProbe>().Label, "grandchild");
                c.Same("GetComponent(string)", root.GetComponent("ApiProbe"), (Component)onRoot);

                ApiProbe found;
                c.True("TryGetComponent found", root.TryGetComponent(out found));
                c.Same("TryGetComponent gives it", found, onRoot);
                OtherProbe missing;
                c.False("TryGetComponent none", root.TryGetComponent(out missing));
                c.False("Component.TryGetComponent none", onRoot.TryGetComponent(out missing));

                c.Same("GetComponents<T> count", root.GetComponents<Component>().Length, 2);
                c.Same("GetComponents<T> element type", root.GetComponents<ApiProbe>().GetType(), typeof(ApiProbe[]));
                var list = new List<ApiProbe> { null, null, null, null };
                root.GetComponents(list);
                c.Same("GetComponents(list)", list.Count, 1);
                var componentList = new List<Component>();
                onRoot.GetComponents(componentList);
                c.Same("Component.GetComponents(list)", componentList.Count, 2);

                c.Same("GetComponentInChildren<T> finds its own first", root.GetComponentInChildren<ApiProbe>(), onRoot);
                c.Same("GetComponentInChildren<T> finds a child's", root.GetComponentInChildren<OtherProbe>(), (OtherProbe)onChild);
                c.Same("GetComponentsInChildren<T>", root.GetComponentsInChildren<ApiProbe>().Length, 3);
                c.Same("GetComponentInParent<T>", grandchild.GetComponentInParent<OtherProbe>(), (OtherProbe)onChild);
                c.Same("GetComponentsInParent<T>", grandchild.GetComponentsInParent<ApiProbe>().Length, 3);
                var inChildren = new List<ApiProbe>();
                onChild.GetComponentsInChildren(inChildren);
                c.Same("GetComponentsInChildren(list)", inChildren.Count, 2);
                grandchild.SetActive(false);
                c.Same("GetComponentsInChildren<T> skips inactive", root.GetComponentsInChildren<ApiProbe>().Length, 2);
                c.Same("GetComponentsInChildren<T>(true)", root.GetComponentsInChildren<ApiProbe>(true).Length, 3);
                grandchild.SetActive(true);

                c.Same("Component.tag", onRoot.tag, "Untagged");

                ApiProbe.Received.Clear();
                root.SendMessage("Ping");
                root.SendMessage("Hit", 3);
                onRoot.SendMessage("Ping", SendMessageOptions.DontRequireReceiver);
                root.BroadcastMessage("Hit", 5);
                onChild.BroadcastMessage("Ping");
                c.Same("SendMessage and BroadcastMessage", string.Join(",", ApiProbe.Received.ToArray()),
                    "probe:ping,probe:hit 3,probe:ping,probe:hit 5,child:hit 5,grandchild:hit 5,child:ping,grandchild:ping");
            }
            finally
            {
                VeltoEngine.Object.DestroyImmediate(root);
            }
            return c.Result();
        }

        public static string Copies()
        {
            var c = new CheckTable();
            GameObject original = new GameObject("Original");
            GameObject parent = new GameObject("Parent");
            var made = new List<VeltoEngine.Object>();
            try
            {
                ApiProbe probe = original.AddComponent<ApiProbe>();
                probe.label = "copied";
                original.transform.position = new Vector3(1, 2, 3);
                parent.transform.position = new Vector3(10, 0, 0);

                ApiProbe copy = VeltoEngine.Object.Instantiate(probe);
                made.Add(copy.gameObject);
                c.True("Instantiate<T> gives a T of a new game object", copy != probe && copy.gameObject != original);
                c.Same("Instantiate<T> copies fields", copy.label, "copied");
                c.Same("Instantiate<T> names the copy", copy.gameObject.name, "Original(Clone)");

                GameObject under = VeltoEngine.Object.Instantiate(original, parent.transform);
                made.Add(under);
                c.Same("Instantiate(original, parent) parent", under.transform.parent, parent.transform);
                c.Near("Instantiate(original, parent) keeps the local position", under.transform.localPosition, new Vector3(1, 2, 3));
                GameObject placed = VeltoEngine.Object.Instantiate(original, new Vector3(0, 5, 0), Quaternion.identity, parent.transform);
                made.Add(placed);
                c.Near("Instantiate(original, position, rotation, parent)", placed.transform.position, new Vector3(0, 5, 0), 1e-5f);
                c.Throws<ArgumentException>("Instantiate(null)", () => VeltoEngine.Object.Instantiate((GameObject)null));

                c.True("FindObjectOfType<T>", VeltoEngine.Object.FindObjectOfType<ApiProbe>() != null);
                ApiProbe[] all = VeltoEngine.Object.FindObjectsOfType<ApiProbe>();
                c.Same("FindObjectsOfType<T>", all.Length, 4);
                c.True("FindObjectOfType<T> of none", VeltoEngine.Object.FindObjectOfType<OtherProbe>() == null);
            }
            finally
            {
                foreach (VeltoEngine.Object one in made)
                    VeltoEngine.Object.DestroyImmediate(one);
                VeltoEngine.Object.DestroyImmediate(original);
                VeltoEngine.Object.DestroyImmediate(parent);
            }
            return c.Result();
        }

        // How a wrapper compares with null: "==null,!=null,bool,Equals(null)".
        public static string Nullness(VeltoEngine.Object target)
        {
            return (target == null) + "," + (target != null) + "," + (target ? "true" : "false") + "," + target.Equals(null);
        }
        public static void Destroy(VeltoEngine.Object target) { VeltoEngine.Object.Destroy(target); }

        public static void Prints()
        {
            MonoBehaviour.print("printed " + new Vector2(1.5f, 2f));
            Debug.LogFormat("formatted {0} and {1}", 1, Vector3.up);
            Debug.LogWarningFormat("warned {0}", 2.5f);
            Debug.LogErrorFormat("failed {0}", "badly");
            GameObject context = new GameObject("Context");
            Debug.LogError("error with a context", context);
            Debug.LogWarning("warning with a context", context);
            Debug.Assert(1 + 1 == 3, "one and one are not three");
            Debug.Assert(true, "a true condition prints nothing");
            Debug.DrawRay(Vector3.zero, Vector3.up);
            Debug.DrawLine(Vector3.zero, Vector3.one, Color.red);
            VeltoEngine.Object.DestroyImmediate(context);
        }

        public static string Transforms()
        {
            var c = new CheckTable();
            GameObject mover = new GameObject("Mover");
            GameObject target = new GameObject("Target");
            try
            {
                VeltoEngine.Transform t = mover.transform;
                c.Near("forward of identity", t.forward, Vector3.forward);
                c.Near("right of identity", t.right, Vector3.right);
                c.Near("up of identity", t.up, Vector3.up);
                t.forward = Vector3.right;
                c.Near("forward set turns right", t.right, Vector3.back, 1e-5f);
                t.right = Vector3.forward;
                c.Near("right set", t.forward, Vector3.left, 1e-5f);
                t.up = Vector3.forward;
                c.Near("up set", t.up, Vector3.forward, 1e-5f);
                t.eulerAngles = new Vector3(0f, 90f, 0f);
                c.Near("eulerAngles set", t.forward, Vector3.right, 1e-5f);
                c.Near("eulerAngles get", t.eulerAngles, new Vector3(0f, 90f, 0f), 1e-3f);

                t.position = Vector3.zero;
                t.Translate(new Vector3(0f, 0f, 2f));
                c.Near("Translate in self space", t.position, new Vector3(2f, 0f, 0f), 1e-5f);
                t.Translate(new Vector3(0f, 0f, 2f), Space.World);
                c.Near("Translate in world space", t.position, new Vector3(2f, 0f, 2f), 1e-5f);

                t.rotation = Quaternion.Euler(0f, 0f, 90f);
                t.Rotate(90f, 0f, 0f);
                c.Near("Rotate about its own x", t.forward, Vector3.right, 1e-5f);
                t.rotation = Quaternion.Euler(0f, 0f, 90f);
                t.Rotate(new Vector3(90f, 0f, 0f), Space.World);
                c.Near("Rotate about the world's x", t.forward, Vector3.down, 1e-5f);
                t.rotation = Quaternion.identity;
                t.Rotate(Vector3.up, 90f);
                c.Near("Rotate(axis, angle)", t.forward, Vector3.right, 1e-5f);

                t.rotation = Quaternion.identity;
                t.position = new Vector3(0f, 0f, 0f);
                target.transform.position = new Vector3(5f, 0f, 0f);
                t.LookAt(target.transform);
                c.Near("LookAt(Transform)", t.forward, Vector3.right, 1e-5f);

                t.rotation = Quaternion.identity;
                t.position = new Vector3(2f, 0f, 0f);
                t.RotateAround(new Vector3(1f, 0f, 0f), Vector3.up, 90f);
                c.Near("RotateAround moves", t.position, new Vector3(1f, 0f, -1f), 1e-5f);
                c.Near("RotateAround turns", t.forward, Vector3.right, 1e-5f);
            }
            finally
            {
                VeltoEngine.Object.DestroyImmediate(mover);
                VeltoEngine.Object.DestroyImmediate(target);
            }
            return c.Result();
        }

        public static string LayerMasks()
        {
            var c = new CheckTable();
            c.Same("GetMask(Default)", LayerMask.GetMask("Default"), 1);
            c.Same("GetMask(Default, Water)", LayerMask.GetMask("Default", "Water"), 1 | 1 << LayerMask.NameToLayer("Water"));
            c.Same("GetMask of an unknown name", LayerMask.GetMask("NoSuchLayer"), 0);
            c.Same("GetMask of none", LayerMask.GetMask(), 0);
            LayerMask mask = 5;
            c.Same("int to LayerMask", mask.value, 5);
            return c.Result();
        }

        public static string Attributes()
        {
            var c = new CheckTable();
            var field = typeof(TunedProbe).GetField("speed");
            var range = (RangeAttribute)Attribute.GetCustomAttribute(field, typeof(RangeAttribute));
            var header = (HeaderAttribute)Attribute.GetCustomAttribute(field, typeof(HeaderAttribute));
            var tooltip = (TooltipAttribute)Attribute.GetCustomAttribute(field, typeof(TooltipAttribute));
            c.Near("RangeAttribute.min", range.min, 0f);
            c.Near("RangeAttribute.max", range.max, 10f);
            c.Same("HeaderAttribute.header", header.header, "Movement");
            c.Same("TooltipAttribute.tooltip", tooltip.tooltip, "Metres a second");
            return c.Result();
        }
    }

    public class TunedProbe : MonoBehaviour
    {
        [Header("Movement")] [Tooltip("Metres a second")] [Range(0f, 10f)] public float speed = 2f;
    }
}
