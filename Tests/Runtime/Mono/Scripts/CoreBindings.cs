using System;
using System.Collections;
using VeltoEngine;

namespace TestScripts
{
    // A behaviour for the binding tests: a coroutine to start by name and a method to invoke.
    public class BindingProbe : MonoBehaviour
    {
        IEnumerator Routine() { yield return null; }
        void M() { }
    }

    // Calls of the core classes as scripts make them; an exception comes back as "Type|message".
    public static class CoreBindings
    {
        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }

        public static string NameOf(VeltoEngine.Object target)
        {
            try { return target.name; }
            catch (Exception e) { return Describe(e); }
        }
        public static string TextOf(VeltoEngine.Object target) { return target.ToString(); }
        public static void Destroy(VeltoEngine.Object target) { VeltoEngine.Object.Destroy(target); }
        public static string Primitive(int kind)
        {
            GameObject made = GameObject.CreatePrimitive((PrimitiveType)kind);
            if ((object)made == null)
                return "null";
            string name = made.name;
            VeltoEngine.Object.DestroyImmediate(made);
            return name;
        }
        public static int SetLayer(GameObject target, int layer)
        {
            target.layer = layer;
            return target.layer;
        }
        public static string SetTag(GameObject target, string tag)
        {
            try { target.tag = tag; return target.tag; }
            catch (Exception e) { return Describe(e); }
        }
        public static string CompareTag(GameObject target, string tag)
        {
            try { return target.CompareTag(tag).ToString(); }
            catch (Exception e) { return Describe(e); }
        }
        public static string ChildName(VeltoEngine.Transform parent, int index)
        {
            try { return parent.GetChild(index).gameObject.name; }
            catch (Exception e) { return Describe(e); }
        }
        public static int MoveSibling(VeltoEngine.Transform target, int index)
        {
            target.SetSiblingIndex(index);
            return target.GetSiblingIndex();
        }
        public static string FindChild(VeltoEngine.Transform from, string path)
        {
            VeltoEngine.Transform found = from.Find(path);
            return (object)found == null ? "null" : found.gameObject.name;
        }
        public static string SameWrapperTwice(Component component)
        {
            return ((object)component.transform == (object)component.transform).ToString();
        }
        // Written through the world position, read back through the local one under a moved parent.
        public static string PlaceUnder(VeltoEngine.Transform child, float x, float y, float z)
        {
            child.position = new Vector3(x, y, z);
            Vector3 local = child.localPosition;
            return local.x + "," + local.y + "," + local.z;
        }
        public static string LookAtTarget(VeltoEngine.Transform target, float x, float y, float z)
        {
            target.LookAt(new Vector3(x, y, z), new Vector3(0, 1, 0));
            Quaternion rotation = target.rotation;
            return (rotation.x + 0f).ToString("0.000") + "," + (rotation.y + 0f).ToString("0.000") + "," + (rotation.z + 0f).ToString("0.000")
                + "," + (rotation.w + 0f).ToString("0.000");
        }

        public static string StartRoutineByName(MonoBehaviour behaviour)
        {
            Coroutine started = behaviour.StartCoroutine("Routine");
            return (object)started == null ? "null" : "started";
        }
        public static string StopNullCoroutine(MonoBehaviour behaviour)
        {
            try { behaviour.StopCoroutine((Coroutine)null); return "returned"; }
            catch (Exception e) { return Describe(e); }
        }
    }
}

namespace TestScripts
{
    // Time, Random, Debug and PlayerPrefs as scripts call them.
    public static class StaticBindings
    {
        public static string SeedAndDraw(int seed)
        {
            VeltoEngine.Random.seed = seed;
            float value = VeltoEngine.Random.value;
            return (value == 7195 * 1.1920930e-7f) + "|" + VeltoEngine.Random.seed;
        }
        public static string RangeInt(int min, int max)
        {
            int before = VeltoEngine.Random.seed;
            int value = VeltoEngine.Random.Range(min, max);
            return value + "|" + (VeltoEngine.Random.seed == before ? "same" : "stepped");
        }
        public static float SetTimeScale(float scale)
        {
            Time.timeScale = scale;
            return Time.timeScale;
        }
        public static float SetFixedDeltaTime(float step)
        {
            Time.fixedDeltaTime = step;
            return Time.fixedDeltaTime;
        }
        // Logs and answers the file and line it logged from.
        public static string Log(int type, string message)
        {
            if (type == 3) { Debug.Log(message); return Here(); }
            else if (type == 2) { Debug.LogWarning(message); return Here(); }
            else if (type == 0) { Debug.LogError(message); return Here(); }
            else { Debug.LogAssertion(message); return Here(); }
        }
        static string Here()
        {
            var caller = new System.Diagnostics.StackFrame(1, true);
            return caller.GetFileName() + ":" + caller.GetFileLineNumber();
        }
        public static string Prefs(string key)
        {
            PlayerPrefs.SetInt(key, 7);
            string first = PlayerPrefs.GetInt(key) + "," + PlayerPrefs.HasKey(key);
            PlayerPrefs.DeleteKey(key);
            return first + "|" + PlayerPrefs.GetInt(key, -1) + "," + PlayerPrefs.GetString(key, "none");
        }
    }
}
