// Naming the calling process by 0 or by its own id gives the same policy.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    int result0 = sched_getscheduler(0);
    int result1 = sched_getscheduler(getpid());

    if (result0 == result1 && errno == 0) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (result0 != result1) {
        printf("Different results between pid == 0 and pid == getpid().\n");
        return FAIL;
    }

    perror("Unexpected error");
    return FAIL;
}
