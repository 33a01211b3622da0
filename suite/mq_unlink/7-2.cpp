// Unlinking a name that no queue has fails with ENOENT; only errno is
// judged, and a wrong one is named in the verdict.
#include <errno.h>
#include <mqueue.h>
#include <stdio.h>
#include <string.h>
#include "frame.h"

int main(void)
{
    char qname[50];

    memset(qname, 0, sizeof(qname));
    strcpy(qname, "/123");

    mq_unlink(qname);

    if (errno == ENOENT) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED, error is %s\n", strerror(errno));
    return FAIL;
}
