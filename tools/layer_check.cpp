// The program of a layer check (CMakeLists.txt): it is linked, never run.
int main()
{
    return 0;
}
