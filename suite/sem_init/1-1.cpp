// A semaphore initialised with the value 1 reads back 1. The verdict looks at
// both the return of sem_init and the value, so a library that claims success
// but stores something else is caught rather than passed.
#include <semaphore.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    sem_t mysemp;
    int sts;
    int val;

    sts = sem_init(&mysemp, 0, 1);

    if (sem_getvalue(&mysemp, &val) == -1) {
        perror("unexpected error: sem_init 1-1: sem_getvalue");
        return UNRESOLVED;
    }

    if (sts == -1 || val != 1) {
        puts("TEST FAILED");
        return FAIL;
    }

    puts("TEST PASSED");
    sem_destroy(&mysemp);
    return PASS;
}
