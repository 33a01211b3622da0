// sem_timedwait returns 0 when it takes the semaphore. Every failed call is
// remembered and turns the verdict into FAIL instead of stopping the test.
#include <semaphore.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    sem_t mysemp;
    struct timespec ts;
    int rc = -1;
    int error_flag = 0;

    if (sem_init(&mysemp, 0, 1) == -1) {
        perror("unexpected error: sem_timedwait 4-1: sem_init");
        error_flag = 1;
    }

    // A semaphore that was never initialised must not be waited on or posted.
    if (error_flag == 0) {
        ts.tv_sec = time(NULL) + 1;
        ts.tv_nsec = 0;

        rc = sem_timedwait(&mysemp, &ts);
        if (rc == -1) {
            perror("unexpected error: sem_timedwait 4-1: sem_timedwait");
            error_flag = 1;
        }

        // Give back what the wait took, so the semaphore ends at its initial 1.
        if (sem_post(&mysemp) == -1) {
            perror("unexpected error: sem_timedwait 4-1: sem_post");
            error_flag = 1;
        }
    }

    if (rc == 0 && error_flag == 0) {
        puts("TEST PASSED");
        sem_destroy(&mysemp);
        return PASS;
    }

    puts("TEST FAILED");
    return FAIL;
}
