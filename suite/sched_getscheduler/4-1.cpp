// Asking for the policy of pid 0 succeeds.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include "frame.h"

// Passes when sched_getscheduler(0) returns something other than -1 and errno is still 0; any set
// errno fails, and -1 without errno is unresolved.
int main(void)
{
    int result = sched_getscheduler(0);

    if (result != -1 && errno == 0) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (errno != 0) {
        perror("Unexpected error");
        return FAIL;
    }

    perror("Unresolved test error");
    return UNRESOLVED;
}
