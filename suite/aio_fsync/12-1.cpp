// Queueing a synchronisation for an invalid descriptor fails with EBADF.
#include <aio.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    struct aiocb aiocb;

    if (sysconf(_SC_ASYNCHRONOUS_IO) <= 200111L) {
        return UNSUPPORTED;
    }

    // Zeroed, so the descriptor is the only member set.
    memset(&aiocb, 0, sizeof(aiocb));
    aiocb.aio_fildes = -1;

    // O_SYNC asks for full synchronisation; descriptor -1 must be refused with -1.
    if (aio_fsync(O_SYNC, &aiocb) != -1) {
        printf("aio_fsync/12-1 aio_fsync() accepts bad filedes\n");
        // exit(FAIL) ends the process with the same status that returning FAIL from main would
        // give.
        exit(FAIL);
    }
    // errno is checked only after the call has returned -1.
    if (errno != EBADF) {
        printf("aio_fsync/12-1 errno is not EBADF (%d)\n", errno);
        exit(FAIL);
    }

    printf("Test PASSED\n");
    return PASS;
}
