// A successful sem_init returns exactly 0, not merely something other than -1.
#include <semaphore.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    sem_t mysemp;

    if (sem_init(&mysemp, 0, 1) != 0) {
        puts("TEST FAILED");
        return FAIL;
    }

    puts("TEST PASSED");
    sem_destroy(&mysemp);
    return PASS;
}
