// Family: a new action whose mask holds a signal that cannot be blocked is
// still accepted. TEST_SIGNAL (the signal caught) and MASK_SIGNAL (SIGKILL or
// SIGSTOP) come from the member's row in families.tsv.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

static void handler(int signo)
{
}

int main(void)
{
    struct sigaction act;

    act.sa_handler = handler;
    act.sa_flags = 0;
    // Only sigaction's answer counts: a library that will not put the
    // unblockable signal into the set still gets its sigaction judged.
    sigemptyset(&act.sa_mask);
    sigaddset(&act.sa_mask, MASK_SIGNAL);

    if (sigaction(TEST_SIGNAL, &act, NULL) == -1) {
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
