// sigignore refuses signal numbers that name no signal, with -1 and EINVAL.
// Every value is tried, so one report lists all that were accepted.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include "frame.h"

// These calls are what is under test, though some headers mark them obsolete.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

static const int sigs[] = { -1, -10000, INT_MIN, INT_MIN + 1 };

int main(void)
{
    int failed = 0;
    unsigned int i;
    int rc;

    for (i = 0; i < sizeof(sigs) / sizeof(sigs[0]); i++) {
        rc = sigignore(sigs[i]);
        if (rc == -1 && errno == EINVAL)
            continue;
        failed++;
        printf("Failed sigignore(%i) ret=%i errno=%i\n", sigs[i], rc, errno);
    }

    if (failed) {
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
