// One sem_trywait on a semaphore that started at 1 uses up its value: what
// is read back afterwards must not be positive (a negative count of waiters
// is allowed).
#include <semaphore.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    sem_t mysemp;
    int val;

    if (sem_init(&mysemp, 0, 1) == -1) {
        perror("unexpected error: sem_init 2-1: sem_init");
        return UNRESOLVED;
    }

    if (sem_trywait(&mysemp) == -1) {
        perror("unexpected error: sem_init 2-1: trywait");
        return UNRESOLVED;
    }

    if (sem_getvalue(&mysemp, &val) < 0) {
        perror("unexpected error: sem_init 2-1: sem_getvalue");
        return UNRESOLVED;
    }

    if (val > 0) {
        puts("TEST FAILED");
        return FAIL;
    }

    puts("TEST PASSED");
    sem_destroy(&mysemp);
    return PASS;
}
