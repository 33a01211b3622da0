// Setting the policy of a process that no longer exists fails with ESRCH.
// The id is that of a child already reaped, so nothing can answer to it,
// and no live process has its scheduling changed.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    struct sched_param param;
    int stat_loc;
    int result;
    pid_t child_pid;

    param.sched_priority = sched_get_priority_max(SCHED_FIFO);

    child_pid = fork();
    if (child_pid == -1) {
        perror("An error occurs when calling fork()");
        return UNRESOLVED;
    }
    if (child_pid == 0) {
        exit(0);
    }

    if (wait(&stat_loc) == -1) {
        perror("An error occurs when calling wait()");
        return UNRESOLVED;
    }

    result = sched_setscheduler(child_pid, SCHED_FIFO, &param);

    if (result == -1 && errno == ESRCH) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (result != -1) {
        printf("The returned code is not -1.\n");
        return FAIL;
    }
    if (errno == EPERM) {
        printf("This process does not have the permission to invoke sched_setscheduler().\nTry to launch this test as root.\n");
        return UNRESOLVED;
    }

    perror("errno is not ESRCH");
    return FAIL;
}
