// Asking for the parameters of our own process id succeeds and fills in
// the priority. errno is not cleared first: it is 0 at program start.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    struct sched_param param;
    int result;

    // No policy uses -1, so a priority still -1 afterwards was never written.
    param.sched_priority = -1;
    result = sched_getparam(getpid(), &param);

    if (result == 0 && param.sched_priority != -1 && errno == 0) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (result != 0) {
        printf("Return code is not zero.\n");
        return FAIL;
    }
    if (errno != 0) {
        perror("Unexpected error");
        return FAIL;
    }

    // Only a call that reported success without writing the priority is left.
    printf("The 'sched_priority' member does not change.\n");
    return FAIL;
}
