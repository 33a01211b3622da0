// A process may set its own scheduling parameters to those it already has,
// which leaves its scheduling unchanged.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    struct sched_param param;

    if (sched_getparam(0, &param) == -1) {
        perror("An error occurs when calling sched_getparam()");
        return UNRESOLVED;
    }

    if (sched_setparam(0, &param) == 0) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (errno == EPERM) {
        printf("This process does not have the permission to set its own scheduling parameter.\nTry to launch this test as root.\n");
        return UNRESOLVED;
    }

    printf("returned code is not 0.\n");
    return FAIL;
}
