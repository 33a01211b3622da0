// pthread_cancel of a thread that exists returns 0. The thread makes itself
// asynchronously cancelable and then sleeps for ever, so it is certainly
// there when main cancels it.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <unistd.h>
#include "frame.h"

// Set by the thread once its cancel type is in place; main polls it, so
// every read must go to memory.
static volatile int sem;

static void *a_thread_func(void *arg)
{
    pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, NULL);
    sem = 1;
    for (;;)
        sleep(1);
}

int main(void)
{
    pthread_t thread;
    int rc;

    sem = 0;

    if (pthread_create(&thread, NULL, a_thread_func, NULL) != 0) {
        perror("Error creating thread\n");
        return UNRESOLVED;
    }

    // No bound of our own: a thread that never runs is for the runner's
    // timeout to catch.
    while (sem == 0)
        sleep(1);

    rc = pthread_cancel(thread);
    if (rc == 0) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (rc == ESRCH) {
        perror("Could not cancel thread\n");
        return UNRESOLVED;
    }

    // The thread is left to the end of the process, cancelled or not.
    printf("Test FAILED\n");
    return FAIL;
}
