// Opening, without O_CREAT, a queue that does not exist fails; which error
// is reported does not matter here.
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

    sprintf(qname, "/mq_open_3-1_%d", getpid());

    queue = mq_open(qname, O_RDWR, S_IRUSR | S_IWUSR, NULL);
    if (queue != (mqd_t)-1) {
        printf("mq_open() did not return error\n");
        printf("Test FAILED\n");
        mq_close(queue);
        mq_unlink(qname);
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
