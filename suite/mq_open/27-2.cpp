// A queue name far longer than the system allows is refused with
// ENAMETOOLONG. The name's prefix carries 27-1 although this is 27-2.
#include <errno.h>
#include <fcntl.h>
#include <mqueue.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    char qname[510];
    mqd_t queue;
    int i;

    sprintf(qname, "/mq_open_27-1_%d", getpid());
    for (i = 0; i < 255; i++) {
        strcat(qname, "0");
    }

    queue = mq_open(qname, O_CREAT | O_RDWR, S_IRUSR | S_IWUSR, NULL);
    if (queue != (mqd_t)-1) {
        printf("mq_open() should have failed with queue name %s\n", qname);
        printf("Test FAILED\n");
        mq_close(queue);
        mq_unlink(qname);
        return FAIL;
    }

    if (errno != ENAMETOOLONG) {
        printf("errno != ENAMETOOLONG\n");
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
