// A policy that does not exist is refused with EINVAL.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    int result = sched_get_priority_max(-1);

    if (result == -1 && errno == EINVAL) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (result != -1) {
        printf("did no returned -1.\n");
        return FAIL;
    }

    perror("error is not EINVAL");
    return FAIL;
}
