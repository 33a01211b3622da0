// The asynchronous I/O header provides its definitions where the system
// offers asynchronous I/O. The checks are made when the program is built:
// the declarations below fail to compile against a header that lacks them.
#include <aio.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include "frame.h"

// The control block carries its members with the standard types.
static int aiocb::*const fildes_member = &aiocb::aio_fildes;
static off_t aiocb::*const offset_member = &aiocb::aio_offset;
static volatile void *aiocb::*const buf_member = &aiocb::aio_buf;
static size_t aiocb::*const nbytes_member = &aiocb::aio_nbytes;
static int aiocb::*const reqprio_member = &aiocb::aio_reqprio;
static struct sigevent aiocb::*const sigevent_member = &aiocb::aio_sigevent;
static int aiocb::*const lio_opcode_member = &aiocb::aio_lio_opcode;

// The return values of cancellation and the list operations and modes.
static const int symbols[] = {
    AIO_ALLDONE, AIO_CANCELED, AIO_NOTCANCELED,
    LIO_NOP, LIO_NOWAIT, LIO_READ, LIO_WAIT, LIO_WRITE
};

// The calls are declared with their standard types.
static int (*const cancel_call)(int, struct aiocb *) = aio_cancel;
static int (*const error_call)(const struct aiocb *) = aio_error;
static int (*const fsync_call)(int, struct aiocb *) = aio_fsync;
static int (*const read_call)(struct aiocb *) = aio_read;
static ssize_t (*const return_call)(struct aiocb *) = aio_return;
static int (*const suspend_call)(const struct aiocb *const[], int, const struct timespec *) = aio_suspend;
static int (*const write_call)(struct aiocb *) = aio_write;
// Libraries differ in how they qualify the list's elements (restrict or not),
// so the list call is only required to accept a list and to return an int
// (an int pointer converts to a pointer to nothing else).
static struct aiocb *const control_blocks[] = {NULL};
static decltype(lio_listio(LIO_WAIT, control_blocks, 1, NULL)) listio_result;
static int *const listio_result_is_int = &listio_result;

int main(void)
{
    if (sysconf(_SC_ASYNCHRONOUS_IO) <= 200111L) {
        exit(UNSUPPORTED);
    }

    printf("Test PASSED\n");
    return PASS;
}
