// Unlinking a name that no queue has fails with ENOENT; only errno is
// judged, so a call that wrongly succeeds leaves errno at 0 and fails.
#include <errno.h>
#include <mqueue.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    char qname[50] = "/something-which-does-not-exit";

    mq_unlink(qname);

    if (errno == ENOENT) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED\n");
    return FAIL;
}
