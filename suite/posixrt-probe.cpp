/*
 * Not a test: the runner starts this before any test, the way it starts the
 * tests, to know that programs of this tree really run there. It echoes the
 * value it was given as its argument and in POSIXRT_PROBE, and ends with a
 * status no test uses.
 */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    const char *env = getenv("POSIXRT_PROBE");
    if (argc != 2 || env == NULL) {
        fprintf(stderr, "posixrt-probe: expected one argument and POSIXRT_PROBE\n");
        return 2;
    }
    printf("posixrt-probe %s %s\n", argv[1], env);
    return 73;
}
