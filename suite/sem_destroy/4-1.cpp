// Destroying a freshly initialised semaphore that nobody waits on succeeds.
#include <semaphore.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    sem_t mysemp;

    if (sem_init(&mysemp, 0, 0) == -1) {
        perror("unexpected error: sem_destroy 4-1: sem_init");
        return UNRESOLVED;
    }

    if (sem_destroy(&mysemp) == 0) {
        puts("TEST PASSED");
        return PASS;
    }

    puts("TEST FAILED: couldn't destroy sempahore.");
    return FAIL;
}
