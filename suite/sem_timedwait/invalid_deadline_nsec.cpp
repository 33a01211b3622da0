// A deadline whose nanoseconds lie outside 0 .. 999999999 is refused with
// EINVAL when the wait would have to block (the semaphore is at 0).
// DEADLINE_NSEC is the invalid nanoseconds value, INIT_DIAGNOSIS the text
// reported when the semaphore cannot be set up.
#include <errno.h>
#include <semaphore.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    sem_t mysemp;
    struct timespec ts;
    int sts;
    int err;

    if (sem_init(&mysemp, 0, 0) == -1) {
        perror(INIT_DIAGNOSIS);
        return UNRESOLVED;
    }

    ts.tv_sec = time(NULL);
    ts.tv_nsec = DEADLINE_NSEC;

    sts = sem_timedwait(&mysemp, &ts);
    err = errno;

    if (err == EINVAL && sts == -1) {
        puts("TEST PASSED");
        sem_destroy(&mysemp);
        return PASS;
    }

    puts("TEST FAILED");
    return FAIL;
}
