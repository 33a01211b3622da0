// Once a queue is unlinked its name no longer refers to it, even while a
// descriptor of it is still open: opening the name without O_CREAT fails.
#include <fcntl.h>
#include <mqueue.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    char qname[50];
    mqd_t queue;

    sprintf(qname, "/mq_unlink_1-1_%d", getpid());

    // The descriptor is left open on purpose; the end of the process closes it.
    queue = mq_open(qname, O_CREAT | O_RDWR, S_IRUSR | S_IWUSR, NULL);
    if (queue == (mqd_t)-1) {
        perror("unexpected error: mq_unlink 1-1: mq_open");
        return UNRESOLVED;
    }

    if (mq_unlink(qname) != 0) {
        perror("unexpected error: mq_unlink 1-1: mq_unlink");
        printf("Test FAILED\n");
        return FAIL;
    }

    queue = mq_open(qname, O_RDWR, S_IRUSR | S_IWUSR, NULL);
    if (queue == (mqd_t)-1) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("mq_open succeed unexpectly \n");
    return FAIL;
}
