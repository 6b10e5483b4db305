using System;
using System.Collections.Generic;
using VeltoEngine;
using VeltoEngine.SceneManagement;

namespace TestScripts
{
    // Input, the TV platform, Application, scenes and camera settings as scripts call them; an
    // exception comes back as "Type|message".
    public static class PlatformBindings
    {
        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }

        public static string KeyByCode(int key)
        {
            try { return Input.GetKey((KeyCode)key).ToString(); }
            catch (Exception e) { return Describe(e); }
        }
        // Every named key code, as "code" joined by commas, and those of them the input manager holds.
        public static string KeyCodeValues()
        {
            List<string> codes = new List<string>();
            foreach (KeyCode key in Enum.GetValues(typeof(KeyCode)))
                codes.Add(((int)key).ToString());
            return string.Join(",", codes.ToArray());
        }
        public static string HeldKeyCodes()
        {
            List<string> held = new List<string>();
            foreach (KeyCode key in Enum.GetValues(typeof(KeyCode)))
            {
                // The enumeration lists an alias as often as it has names.
                string code = ((int)key).ToString();
                if (Input.GetKey(key) && (held.Count == 0 || held[held.Count - 1] != code))
                    held.Add(code);
            }
            return string.Join(",", held.ToArray());
        }
        public static string InputString() { return Input.inputString; }
        public static string KeyByName(string name)
        {
            try { return Input.GetKey(name).ToString(); }
            catch (Exception e) { return Describe(e); }
        }
        public static string MouseButton(int button)
        {
            try { return Input.GetMouseButton(button).ToString(); }
            catch (Exception e) { return Describe(e); }
        }
        public static string FirstTouch()
        {
            try { return Input.GetTouch(0).fingerId.ToString(); }
            catch (Exception e) { return Describe(e); }
        }
        public static string EnableGyro()
        {
            Input.gyro.enabled = true;
            return Input.gyro.enabled.ToString();
        }
        public static void DisableGyro() { Input.gyro.enabled = false; }
        public static string JoystickNames() { return string.Join(",", Input.GetJoystickNames()); }
        public static string FixedAnswers()
        {
            return Input.mousePresent + "," + Input.touchCount + "," + Input.multiTouchEnabled + ","
                + (int)Input.location.status + "," + Input.compass.enabled;
        }

        public static string SetTouchPadMode(int mode) { return CorvaneTV.SetTouchPadMode(mode) + "|" + CorvaneTV.GetTouchPadMode(); }
        public static int SetLanguage(int language)
        {
            CorvaneTV.SetSystemLanguage((SystemLanguage)language);
            return (int)Application.systemLanguage;
        }
        public static string OpenAPI()
        {
            return CorvaneTV.OpenAPI.uid + "|" + CorvaneTV.OpenAPI.dUid + "|" + CorvaneTV.OpenAPI.timeOnTV + "|"
                + CorvaneTV.OpenAPI.serverType;
        }

        public static string Version() { return Application.veltoVersion; }
        public static string Levels()
        {
            return Application.levelCount + "," + Application.CanStreamedLevelBeLoaded(-1) + ","
                + Application.CanStreamedLevelBeLoaded(0) + "," + Application.CanStreamedLevelBeLoaded(Application.levelCount) + ","
                + Application.GetStreamProgressForLevel(0) + "," + Application.GetStreamProgressForLevel(-1);
        }
        public static void QuitThenCancel(bool cancel)
        {
            Application.Quit();
            if (cancel)
                Application.CancelQuit();
        }

        static int s_Heard;
        static void LoggingHandler(string condition, string stackTrace, int type)
        {
            ++s_Heard;
            // Logging from inside the handler must come back without reaching the handler again.
            Debug.Log("handler saw: " + condition);
        }
        public static void ListenTwice()
        {
            s_Heard = 0;
            Application.logMessageReceived += LoggingHandler;
            Application.logMessageReceived += LoggingHandler;
        }
        public static void StopListening()
        {
            Application.logMessageReceived -= LoggingHandler;
            Application.logMessageReceived -= LoggingHandler;
        }
        public static int Heard() { return s_Heard; }

        public static string SceneAt(int index)
        {
            try { return SceneManager.GetSceneAt(index).name; }
            catch (Exception e) { return Describe(e); }
        }
        public static string SceneAtCount()
        {
            try { return SceneManager.GetSceneAt(SceneManager.sceneCount).name; }
            catch (Exception e) { return Describe(e); }
        }
        public static string CreateScene(string name)
        {
            try
            {
                Scene made = SceneManager.CreateScene(name);
                return made.name + "," + made.isLoaded + "," + made.buildIndex + "," + SceneManager.SetActiveScene(made);
            }
            catch (Exception e) { return Describe(e); }
        }
        public static string Merge(string source, string destination)
        {
            try
            {
                SceneManager.MergeScenes(SceneManager.GetSceneByName(source), SceneManager.GetSceneByName(destination));
                return "merged";
            }
            catch (Exception e) { return Describe(e); }
        }
        public static string Move(GameObject go, string destination)
        {
            try
            {
                SceneManager.MoveGameObjectToScene(go, SceneManager.GetSceneByName(destination));
                return "moved";
            }
            catch (Exception e) { return Describe(e); }
        }
        public static string Roots(string name)
        {
            Scene scene = SceneManager.GetSceneByName(name);
            List<GameObject> roots = new List<GameObject>();
            scene.GetRootGameObjects(roots);
            string names = "";
            foreach (GameObject root in roots)
                names += root.name + ";";
            return roots.Count + ":" + names;
        }
        public static string LoadByIndex(int index)
        {
            AsyncOperation operation = SceneManager.LoadSceneAsync(index, LoadSceneMode.Additive);
            return (object)operation == null ? "null" : "operation";
        }

        public static string LayerCullDistances(Camera camera, int count)
        {
            float[] distances = new float[count];
            for (int i = 0; i < count; ++i)
                distances[i] = i + 1;
            try { camera.layerCullDistances = distances; }
            catch (Exception e) { return Describe(e) + "|" + camera.layerCullDistances[5]; }
            return "stored|" + camera.layerCullDistances[5];
        }
        public static string NullLayerCullDistances(Camera camera)
        {
            try { camera.layerCullDistances = null; return "stored"; }
            catch (Exception e) { return Describe(e); }
        }
        public static string Hdr(Camera camera)
        {
            camera.hdr = true;
            return camera.hdr.ToString();
        }
        public static string FieldOfViewReset(Camera camera)
        {
            camera.fieldOfView = 30;
            string before = camera.fieldOfView.ToString();
            camera.ResetFieldOfView();
            return before + "," + camera.fieldOfView;
        }
        public static string Behaviour(Behaviour behaviour, bool enabled)
        {
            behaviour.enabled = enabled;
            return behaviour.enabled + "," + behaviour.isActiveAndEnabled;
        }
        public static string Oblique(Camera camera, float x, float y, float z, float w)
        {
            Matrix4x4 m = camera.CalculateObliqueMatrix(new Vector4(x, y, z, w));
            return m.m20.ToString("0.000") + "," + m.m21.ToString("0.000") + "," + m.m22.ToString("0.000") + "," + m.m23.ToString("0.000");
        }
        public static string DestroyedCamera(Camera camera)
        {
            try { return camera.depth.ToString(); }
            catch (Exception e) { return Describe(e); }
        }
    }
}

namespace TestScripts
{
    public class ClassPoint
    {
        public float x;
        public float y;
        public ClassPoint(float x, float y) { this.x = x; this.y = y; }
    }

    // The frame's array helpers, reached through internal calls the tests bind themselves.
    public static class FrameHelpers
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern float SumPoints(ClassPoint[] points);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern float[] CopyOfNothing();

        public static string Sum(int nullAt)
        {
            ClassPoint[] points = new ClassPoint[] { new ClassPoint(1, 2), new ClassPoint(3, 4), new ClassPoint(5, 6) };
            if (nullAt >= 0)
                points[nullAt] = null;
            try { return SumPoints(points).ToString(); }
            catch (Exception e) { return e.GetType().FullName + "|" + e.Message; }
        }
        public static string SumOfNull() { return SumPoints(null).ToString(); }
        public static string Nothing()
        {
            float[] copy = CopyOfNothing();
            return copy == null ? "null" : "length " + copy.Length;
        }

        public static string CrashReports()
        {
            VeltoEngine.CrashReport[] all = VeltoEngine.CrashReport.reports;
            VeltoEngine.CrashReport.RemoveAll();
            return (all == null ? "null" : "length " + all.Length)
                + (VeltoEngine.CrashReport.lastReport == null ? ", no last report" : ", a last report");
        }
    }
}
