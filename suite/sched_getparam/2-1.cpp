// Naming the calling process by 0 or by its own id gives the same parameters.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    struct sched_param param0;
    struct sched_param param1;
    int result0;
    int result1;

    param0.sched_priority = -1;
    param1.sched_priority = -1;

    result0 = sched_getparam(0, &param0);
    result1 = sched_getparam(getpid(), &param1);

    if (result0 == result1 &&
        param0.sched_priority == param1.sched_priority &&
        errno == 0) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Different results between pid == 0 and pid == getpid().\n");
    return FAIL;
}
