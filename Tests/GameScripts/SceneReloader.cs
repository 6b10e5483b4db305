using VeltoEngine;
using VeltoEngine.SceneManagement;

// Reloads its scene by index, then by name, and reports how many times it started.
public class SceneReloader : MonoBehaviour
{
    static int s_Starts;

    void Start()
    {
        s_Starts++;
        Scene scene = SceneManager.GetActiveScene();
        if (s_Starts == 1)
            SceneManager.LoadScene(0);
        else if (s_Starts == 2)
            SceneManager.LoadScene(scene.name);
        else
            Debug.Log("SceneReloader: started " + s_Starts + " times in " + scene.name);
    }
}
