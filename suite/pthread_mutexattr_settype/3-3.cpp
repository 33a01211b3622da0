// An error-checking mutex reports an unlock by a thread that does not hold
// it: here nobody has locked it at all. Any error number will do.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_mutexattr_t mta;
    pthread_mutex_t mutex;

    if (pthread_mutexattr_init(&mta) != 0) {
        perror("Error at pthread_mutexattr_init()\n");
        return UNRESOLVED;
    }

    if (pthread_mutexattr_settype(&mta, PTHREAD_MUTEX_ERRORCHECK) != 0) {
        printf("Test FAILED: Error setting the attribute 'type'\n");
        return FAIL;
    }

    if (pthread_mutex_init(&mutex, &mta) != 0) {
        perror("Error initializing the mutex.\n");
        return UNRESOLVED;
    }

    if (pthread_mutex_unlock(&mutex) == 0) {
        perror("Test FAILED: Did not return error when unlocking an already unlocked mutex.\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
