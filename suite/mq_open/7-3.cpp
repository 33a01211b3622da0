// A queue created for reading only can be opened a second time for reading
// only.
#include <fcntl.h>
#include <mqueue.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    char qname[50];
    mqd_t rdonly_queue;
    mqd_t rdonly_queue2;

    sprintf(qname, "/mq_open_7-3_%d", getpid());

    rdonly_queue = mq_open(qname, O_CREAT | O_RDONLY, S_IRUSR | S_IWUSR, NULL);
    if (rdonly_queue == (mqd_t)-1) {
        perror("mq_open() for read-only queue did not return success");
        printf("Test FAILED\n");
        return FAIL;
    }

    // Mode and attributes are ignored without O_CREAT but passed all the same.
    rdonly_queue2 = mq_open(qname, O_RDONLY, S_IRUSR | S_IWUSR, NULL);
    if (rdonly_queue2 == (mqd_t)-1) {
        perror("Second mq_open() for rd-only queue didn't ret success");
        printf("Test FAILED\n");
        return FAIL;
    }

    mq_close(rdonly_queue);
    mq_close(rdonly_queue2);
    mq_unlink(qname);

    printf("Test PASSED\n");
    return PASS;
}
