// Synchronising an invalid descriptor fails with EBADF.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    // The && reads errno only when fsync has returned -1.
    if (fsync(-1) == -1 && errno == EBADF) {
        printf("Got EBADF when fd=-1\n");
        printf("Test PASSED\n");
        exit(PASS);
    }

    // Reached when fsync succeeded or failed with another error; strerror reports errno as it
    // stands then.
    printf("Test FAILED: Expect EBADF, get: %s\n", strerror(errno));
    exit(FAIL);
}
