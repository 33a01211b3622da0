// mq_close refuses the descriptor that stands for a failed mq_open with
// -1 and EBADF.
#include <errno.h>
#include <mqueue.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    if (mq_close((mqd_t)-1) != -1) {
        printf("mq_close() did not return -1 on invalid descriptor\n");
        printf("Test FAILED\n");
        return FAIL;
    }

    if (errno != EBADF) {
        printf("errno != EBADF on invalid descriptor\n");
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
