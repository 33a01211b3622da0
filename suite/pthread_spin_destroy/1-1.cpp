// A spin lock that has been initialised, locked and unlocked again can be
// destroyed. Everything before the destroy only builds that history.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

static pthread_spinlock_t spinlock;

int main(void)
{
    int rc;

    printf("main: initialize spin lock\n");
    if (pthread_spin_init(&spinlock, PTHREAD_PROCESS_PRIVATE) != 0) {
        printf("main: Error at pthread_spin_init()\n");
        return UNRESOLVED;
    }

    printf("main: attempt spin lock\n");
    if (pthread_spin_lock(&spinlock) != 0) {
        printf("Unresolved: main cannot get spin lock when no one owns the lock\n");
        return UNRESOLVED;
    }
    printf("main: acquired spin lock\n");

    printf("main: unlock spin lock\n");
    if (pthread_spin_unlock(&spinlock) != 0) {
        printf("main: Error at pthread_spin_unlock()\n");
        return UNRESOLVED;
    }

    printf("main: destroy spin lock\n");
    rc = pthread_spin_destroy(&spinlock);
    if (rc != 0) {
        printf("Test FAILED: Error at pthread_spin_destroy()Return code : %d\n", rc);
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
