// Family: a second sigaction for the same signal hands back, as the old
// action, the catching function the first one installed. TEST_SIGNAL comes
// from the member's row in families.tsv.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

// Two separate functions: the verdict tells them apart by their addresses.
static void handler1(int signo)
{
}

static void handler2(int signo)
{
}

int main(void)
{
    struct sigaction act;
    struct sigaction oact;

    act.sa_handler = handler1;
    act.sa_flags = 0;
    sigemptyset(&act.sa_mask);
    if (sigaction(TEST_SIGNAL, &act, NULL) == -1) {
        perror("Unexpected error while attempting to setup test pre-conditions");
        return UNRESOLVED;
    }

    act.sa_handler = handler2;
    sigemptyset(&act.sa_mask);
    if (sigaction(TEST_SIGNAL, &act, &oact) == -1) {
        perror("Unexpected error while attempting to setup test pre-conditions");
        return UNRESOLVED;
    }

    if (oact.sa_handler == handler1) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test Failed\n");
    return FAIL;
}
