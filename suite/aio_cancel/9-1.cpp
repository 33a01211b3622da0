// Cancelling the requests of an invalid descriptor fails and sets errno.
#include <aio.h>
#include <errno.h>
#include <stdio.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    if (sysconf(_SC_ASYNCHRONOUS_IO) <= 200111L) {
        return UNSUPPORTED;
    }

    if (aio_cancel(-1, NULL) != -1) {
        printf("aio_cancel/9-1 bad aio_cancel return value()\n");
        return FAIL;
    }
    if (errno == 0) {
        printf("aio_cancel/9-1 bad errno value()\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
