// Cancelling the requests of an invalid descriptor fails with EBADF.
#include <aio.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    // Asynchronous I/O counts as offered only when sysconf reports a version after 200111L; -1 or
    // an older version is UNSUPPORTED.
    if (sysconf(_SC_ASYNCHRONOUS_IO) <= 200111L) {
        return UNSUPPORTED;
    }

    // A NULL control block asks to cancel every request on descriptor -1, which is never open.
    if (aio_cancel(-1, NULL) != -1) {
        printf("aio_cancel/10-1 bad aio_cancel return value()\n");
        return FAIL;
    }
    // errno is read at once, before any other call can change it.
    if (errno != EBADF) {
        printf("aio_cancel/10-1 errno is not EBADF %s\n", strerror(errno));
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
