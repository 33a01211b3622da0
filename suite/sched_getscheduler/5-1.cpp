// Asking for the policy of a process that no longer exists fails. The id is
// that of a child already reaped, so nothing can answer to it.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    int stat_loc;
    int result;
    pid_t child_pid = fork();

    if (child_pid == -1) {
        perror("fork failed");
        return UNRESOLVED;
    }
    if (child_pid == 0) {
        exit(0);
    }

    if (wait(&stat_loc) == -1) {
        perror("wait failed");
        return UNRESOLVED;
    }

    result = sched_getscheduler(child_pid);

    if (result == -1) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (errno != ESRCH) {
        perror("ESRCH is not returned");
        return FAIL;
    }

    printf("Returned code is not -1.\n");
    return FAIL;
}
