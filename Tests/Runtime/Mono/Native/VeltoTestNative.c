/* A native library for import tests: the managed side may reach it only through a plug-in. */
int velto_test_native_answer(void);

int velto_test_native_answer(void)
{
    return 42;
}
