// Only -1 means sem_init failed; any other return counts as success here.
#include <semaphore.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    sem_t mysemp;

    if (sem_init(&mysemp, 0, 1) == -1) {
        puts("TEST FAILED");
        return FAIL;
    }

    puts("TEST PASSED");
    sem_destroy(&mysemp);
    return PASS;
}
