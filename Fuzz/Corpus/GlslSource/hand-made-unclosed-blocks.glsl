0#ifdef VERTEX
#ifdef VERTEX
#endif
#ifdef FRAGMENT
#if 1
