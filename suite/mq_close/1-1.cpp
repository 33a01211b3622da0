// mq_close on a descriptor that mq_open just returned succeeds.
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

    // The process id in the name keeps separate runs from sharing one queue.
    sprintf(qname, "/mq_close_1-1_%d", getpid());

    // NULL attributes take the system defaults; a queue that cannot be created says nothing about
    // mq_close, hence UNRESOLVED.
    queue = mq_open(qname, O_CREAT | O_RDWR, S_IRUSR | S_IWUSR, NULL);
    if (queue == (mqd_t)-1) {
        perror("mq_open() did not return success");
        return UNRESOLVED;
    }

    if (mq_close(queue) != 0) {
        printf("Test FAILED\n");
        return FAIL;
    }

    // The name is removed only after the close has passed, and a failed removal leaves the verdict
    // open.
    if (mq_unlink(qname) != 0) {
        perror("mq_unlink() did not return success");
        return UNRESOLVED;
    }

    printf("Test PASSED\n");
    return PASS;
}
