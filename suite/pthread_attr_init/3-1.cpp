// One attribute object serves several pthread_create calls.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

static void *a_thread_func(void *arg)
{
    pthread_exit(NULL);
}

int main(void)
{
    pthread_t threads[5];
    pthread_attr_t attr;
    int i;
    int rc;

    if (pthread_attr_init(&attr) != 0) {
        perror("Cannot initialize attribute object\n");
        return UNRESOLVED;
    }

    // The threads are left to the end of the process: only their creation
    // with the shared object is under test.
    for (i = 0; i < 5; i++) {
        rc = pthread_create(&threads[i], &attr, a_thread_func, NULL);
        if (rc == EINVAL) {
            // EINVAL is the one error that blames the attribute object.
            printf("Test FAILED\n");
            return FAIL;
        }
        if (rc != 0) {
            perror("Error creating thread\n");
            return UNRESOLVED;
        }
    }

    printf("Test PASSED\n");
    return PASS;
}
