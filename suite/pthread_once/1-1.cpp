// The initialisation routine runs on the first pthread_once with a control
// object and not on a later call with the same object.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

// How many times the routine ran: exactly once is the only right answer.
static int init_flag;

static void an_init_func(void)
{
    init_flag++;
}

int main(void)
{
    pthread_once_t once_control = PTHREAD_ONCE_INIT;

    init_flag = 0;

    if (pthread_once(&once_control, an_init_func) != 0) {
        printf("pthread_once failed\n");
        return UNRESOLVED;
    }

    if (pthread_once(&once_control, an_init_func) != 0) {
        printf("pthread_once failed\n");
        return UNRESOLVED;
    }

    if (init_flag != 1) {
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
