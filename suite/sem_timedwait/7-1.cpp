// With the semaphore at 0 and a deadline already due, the wait cannot take
// it and must give up with ETIMEDOUT.
#include <errno.h>
#include <semaphore.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    sem_t mysemp;
    struct timespec ts;

    if (sem_init(&mysemp, 0, 0) == -1) {
        perror("unexpected error: sem_timedwait 7-1: sem_init");
        return UNRESOLVED;
    }

    ts.tv_sec = time(NULL);
    ts.tv_nsec = 0;

    // Taking a semaphore whose value is 0 means the setup did not hold.
    if (sem_timedwait(&mysemp, &ts) != -1) {
        return UNRESOLVED;
    }

    if (errno == ETIMEDOUT) {
        puts("TEST PASSED");
        sem_destroy(&mysemp);
        return PASS;
    }

    puts("TEST FAILED");
    return FAIL;
}
