// An available semaphore is taken at once, so a deadline that is already due
// does not matter: the wait succeeds and the value drops from 1 to 0.
#include <semaphore.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    sem_t mysemp;
    struct timespec ts;
    int val;
    int sts;

    if (sem_init(&mysemp, 0, 1) == -1) {
        perror("unexpected error: sem_timedwait 1-1: sem_init");
        return UNRESOLVED;
    }

    ts.tv_sec = time(NULL);
    ts.tv_nsec = 0;

    sts = sem_timedwait(&mysemp, &ts);
    if (sts == -1) {
        perror("unexpected error: sem_timedwait 1-1: sem_timedwait");
        return UNRESOLVED;
    }

    if (sem_getvalue(&mysemp, &val) == -1) {
        perror("unexpected error: sem_timedwait 1-1: sem_getvalue");
        return UNRESOLVED;
    }

    if (val == 0 && sts == 0) {
        puts("TEST PASSED");
        sem_destroy(&mysemp);
        return PASS;
    }

    puts("TEST FAILED");
    return FAIL;
}
