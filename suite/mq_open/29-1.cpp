// Opening, without O_CREAT, a queue that does not exist fails with ENOENT.
#include <errno.h>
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

    // The process id keeps the name clear of any queue another run left.
    sprintf(qname, "/mq_open_29-1_%d", getpid());

    queue = mq_open(qname, O_RDWR, S_IRUSR | S_IWUSR, NULL);
    if (queue != (mqd_t)-1) {
        printf("mq_open() did not return mqd_t - on error\n");
        printf("Test FAILED\n");
        mq_close(queue);
        mq_unlink(qname);
        return FAIL;
    }

    if (errno != ENOENT) {
        printf("errno != ENOENT\n");
        printf("Test FAILED\n");
        // Both calls fail harmlessly: there is no queue and no descriptor.
        mq_close(queue);
        mq_unlink(qname);
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
