// A barrier can be destroyed and the same object initialised again, several
// times over.
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include "frame.h"

static pthread_barrier_t barrier;

int main(void)
{
    int i;
    int rc;

    for (i = 0; i < 5; i++) {
        if (pthread_barrier_init(&barrier, NULL, 2) != 0) {
            printf("Test FAILED: Error at pthread_barrier_init()\n");
            return FAIL;
        }
        rc = pthread_barrier_destroy(&barrier);
        if (rc != 0) {
            printf("Test FAILED: Error at pthread_barrier_destroy()  return code: %d, %s\n",
                   rc, strerror(rc));
            return FAIL;
        }
    }

    printf("Test PASSED\n");
    return PASS;
}
