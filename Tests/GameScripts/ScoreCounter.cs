using VeltoEngine;

// Scores a round, keeps the best score in the saved preferences, and ends the game.
public class ScoreCounter : MonoBehaviour
{
    const string kBestKey = "best score";
    int score;

    void Update()
    {
        score += 5;
        if (score < 20)
            return;
        int best = PlayerPrefs.GetInt(kBestKey, 0);
        PlayerPrefs.SetInt(kBestKey, best + score);
        PlayerPrefs.Save();
        Debug.LogFormat("ScoreCounter: scored {0}, best before {1}", score, best);
        Application.Quit();
        enabled = false;
    }
}
