// pthread_setcancelstate refuses a state that is neither enabled nor
// disabled with EINVAL. The refusal is only a "may", so a call that accepts
// the state passes too, with a note.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

// The thread's result; main reads it after the join, which orders the write
// before the read.
static int ret;

static void *a_thread_func(void *arg)
{
    ret = pthread_setcancelstate(-100, NULL);
    pthread_exit(NULL);
}

int main(void)
{
    pthread_t thread;

    ret = 0;

    if (pthread_create(&thread, NULL, a_thread_func, NULL) != 0) {
        perror("Error creating thread\n");
        return UNRESOLVED;
    }

    if (pthread_join(thread, NULL) != 0) {
        perror("Error in pthread_join()\n");
        return UNRESOLVED;
    }

    if (ret == EINVAL) {
        printf("Test PASSED\n");
        return PASS;
    }

    if (ret == 0) {
        printf("Test PASSED: *NOTE: Returned 0 on error, though standard states 'may' fail.\n");
        return PASS;
    }

    printf("Test FAILED: returned invalid error code of %d.\n", ret);
    return FAIL;
}
