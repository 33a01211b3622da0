// A queue created without attributes gets the system's defaults, and
// mq_getattr can read them back.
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
    struct mq_attr attr;

    sprintf(qname, "/mq_open_12-1_%d", getpid());

    // NULL asks for the defaults under test, so here a failed creation is itself a FAIL.
    queue = mq_open(qname, O_CREAT | O_RDWR, S_IRUSR | S_IWUSR, NULL);
    if (queue == (mqd_t)-1) {
        perror("mq_open() did not return success");
        printf("Test FAILED\n");
        return FAIL;
    }

    // Only the success of mq_getattr is judged; the values in attr are never compared with
    // anything.
    if (mq_getattr(queue, &attr) != 0) {
        perror("mq_getattr() failed");
        printf("Test FAILED -- could not get attributes\n");
        mq_close(queue);
        mq_unlink(qname);
        return FAIL;
    }

    // The return values of close and unlink are ignored because the verdict is already decided.
    mq_close(queue);
    mq_unlink(qname);

    printf("Test PASSED\n");
    return PASS;
}
