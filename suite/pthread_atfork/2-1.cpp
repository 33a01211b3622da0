// pthread_atfork takes NULL for every handler, reports success, and fork
// still works afterwards.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    int ret;
    pid_t pid;

    ret = pthread_atfork(NULL, NULL, NULL);
    if (ret != 0) {
        if (ret == ENOMEM) {
            printf("Error: ran out of memory\n");
            return UNRESOLVED;
        }
        printf("Test FAILED: Expected return value success, instead received %d\n", ret);
        return FAIL;
    }

    // Nothing has been printed yet, so the child inherits no buffered output.
    pid = fork();
    if (pid < 0) {
        perror("Error in fork()\n");
        return UNRESOLVED;
    }

    if (pid == 0) {
        // The child's only thread ends here, which ends the child with
        // status 0 without it ever returning from main.
        pthread_exit(NULL);
    }

    wait(NULL);
    printf("Test PASSED\n");
    return PASS;
}
