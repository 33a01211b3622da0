/*
 * Not a test: the runner starts this before any test, the way it starts the
 * tests, to know that programs of this tree really run there. It echoes the
 * value it was given as its argument and ends with a status no test uses.
 */
#include <stdio.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "posixrt-probe: expected one argument\n");
        return 2;
    }
    printf("posixrt-probe %s\n", argv[1]);
    return 73;
}
