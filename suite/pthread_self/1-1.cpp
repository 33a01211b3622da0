// A thread asking for its own ID gets the ID its creator was handed, and
// that ID is not the creator's own.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

// Written by the thread before it ends; main reads it only after the join,
// which orders the write before the read.
static pthread_t new_th2;

static void *a_thread_func(void *arg)
{
    new_th2 = pthread_self();
    pthread_exit(NULL);
}

int main(void)
{
    pthread_t new_th1;

    if (pthread_create(&new_th1, NULL, a_thread_func, NULL) != 0) {
        perror("Error creating thread\n");
        return UNRESOLVED;
    }

    if (pthread_join(new_th1, NULL) != 0) {
        perror("Error in pthread_join()\n");
        return UNRESOLVED;
    }

    // Plain equality on purpose: an ID is compared as the value it is, so a
    // library whose pthread_equal is lenient cannot hide a mismatch.
    if (new_th1 != new_th2) {
        printf("Test FAILED\n");
        return FAIL;
    }

    if (new_th1 == pthread_self()) {
        printf("Test FAILED -- 2 threads have the same ID\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
