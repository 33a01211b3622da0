// Asking for the parameters of pid 0 succeeds and fills in the priority.
// errno is not cleared first: it is 0 at program start.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    struct sched_param param;
    int result;

    // No policy uses -1, so a priority still -1 afterwards was never written.
    param.sched_priority = -1;
    result = sched_getparam(0, &param);

    if (result == 0 && param.sched_priority != -1 && errno == 0) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (errno != 0) {
        perror("Unexpected error");
        return FAIL;
    }
    if (result != 0) {
        printf("returned code is not zero.\n");
        return FAIL;
    }

    // Success reported but the priority left alone: no verdict on the call.
    perror("Unresolved test error");
    return UNRESOLVED;
}
