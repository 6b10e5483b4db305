using VeltoEngine;

// Script classes whose fields animation curves write.
namespace FieldScripts
{
    [System.Serializable] public class AnimatedHolder { public float value; }

    public class AnimatedFields : MonoBehaviour
    {
        public float speed;
        public bool flag;
        public Vector3 offset;
        public GameObject target;
        public Transform anchor;
        public AnimatedHolder holder;
        public VeltoEngine.Object anything;
        public int count;
    }

    public class MoreAnimatedFields : AnimatedFields { public float extra; }
}
