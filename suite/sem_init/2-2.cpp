// One sem_post on a semaphore that started at 0 makes its value exactly 1.
// The diagnoses share their wording with the trywait variant of this
// assertion.
#include <semaphore.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    sem_t mysemp;
    int val;

    if (sem_init(&mysemp, 0, 0) == -1) {
        perror("unexpected error: sem_init 2-1: sem_init");
        return UNRESOLVED;
    }

    if (sem_post(&mysemp) == -1) {
        perror("unexpected error: sem_init 2-1: trywait");
        return UNRESOLVED;
    }

    if (sem_getvalue(&mysemp, &val) < 0) {
        perror("unexpected error: sem_init 2-1: sem_getvalue");
        return UNRESOLVED;
    }

    if (val == 1) {
        puts("TEST PASSED");
        sem_destroy(&mysemp);
        return PASS;
    }

    puts("TEST FAILED");
    return FAIL;
}
