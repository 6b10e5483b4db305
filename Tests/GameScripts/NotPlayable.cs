using VeltoEngine;

// Classes the game-data builder refuses to put on a game object.
public abstract class AbstractBehaviour : MonoBehaviour { }
public class PlainClass { }
