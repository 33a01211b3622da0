// Whether a queue name of an unusual form is accepted is up to the system:
// both outcomes pass, and the program says which one it saw. NAME_FORMAT
// builds the name from the process id; REFUSED_FORM and ACCEPTED_FORM end
// the explanation for each outcome.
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

    sprintf(qname, NAME_FORMAT, getpid());

    queue = mq_open(qname, O_CREAT | O_RDWR, S_IRUSR | S_IWUSR, NULL);
    if (queue == (mqd_t)-1) {
        printf("This implementation does not appear to support\n");
        printf("%s\n", REFUSED_FORM);
        return PASS;
    }

    mq_close(queue);
    mq_unlink(qname);

    printf("This implementation may support message queue\n");
    printf("%s\n", ACCEPTED_FORM);
    printf("Test PASSED\n");
    return PASS;
}
