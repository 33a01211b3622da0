// The policy of the calling process is one of the three standard policies.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include "frame.h"

struct unique {
    int value;
    const char *name;
};

static const struct unique sym[] = {
    {SCHED_FIFO, "SCHED_FIFO"},
    {SCHED_RR, "SCHED_RR"},
    {SCHED_OTHER, "SCHED_OTHER"},
    {0, NULL}
};

int main(void)
{
    const struct unique *tst;
    int result = sched_getscheduler(0);

    if (result == -1) {
        printf("Returned code is -1.\n");
        return FAIL;
    }
    if (errno != 0) {
        perror("Unexpected error");
        return FAIL;
    }

    for (tst = sym; tst->name != NULL; tst++) {
        if (result == tst->value) {
            printf("Test PASSED\n");
            return PASS;
        }
    }

    // A policy of the system's own is allowed, so this is no failure.
    printf("The resulting scheduling policy is not one of standard policy.\nIt could be an implementation defined policy.");
    return UNRESOLVED;
}
