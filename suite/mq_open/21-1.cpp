// A failing mq_open reports its failure as (mqd_t)-1; the failure is
// provoked by opening a missing queue without O_CREAT.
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

    sprintf(qname, "/mq_open_21-1_%d", getpid());

    queue = mq_open(qname, O_RDWR, S_IRUSR | S_IWUSR, NULL);
    if (queue != (mqd_t)-1) {
        printf("mq_open() did not return (mqd_t)-1 on error\n");
        mq_close(queue);
        mq_unlink(qname);
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
