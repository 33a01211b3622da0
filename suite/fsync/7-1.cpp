// A pipe cannot be synchronised: fsync on it fails with EINVAL.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "frame.h"

// Only a failed pipe creation leaves the result UNRESOLVED; every other path gives PASS or FAIL.
int main(void)
{
    int fd[2];

    if (pipe(fd) == -1) {
        printf("fsync/7-1 Test UNRESOLVED: Error at pipe: %s\n", strerror(errno));
        exit(UNRESOLVED);
    }

    // Only the write end is synchronised, and both conditions must hold: an fsync that succeeds,
    // or fails with another errno, falls through to the failure report.
    if (fsync(fd[1]) == -1 && errno == EINVAL) {
        printf("Got EINVAL when fsync on pipe\n");
        printf("Test PASSED\n");
        close(fd[0]);
        close(fd[1]);
        exit(PASS);
    }

    printf("fsync/7-1 Test Fail: Expect EINVAL, get: %s\n", strerror(errno));
    close(fd[0]);
    close(fd[1]);
    exit(FAIL);
}
