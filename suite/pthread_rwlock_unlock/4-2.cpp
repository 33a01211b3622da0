// A thread that holds no lock on the read-write lock calls
// pthread_rwlock_unlock on it while main holds a read lock. The call may be
// refused with EPERM; success is tolerated, any other error is not.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include "frame.h"

static pthread_rwlock_t rwlock;

// 1: main holds the read lock; 2: thread started; 3: thread's unlock returned.
static volatile int thread_state;
static volatile int rc;

static void *fn_unlk(void *arg)
{
    thread_state = 2;
    printf("un_thread: unlock read lock\n");
    rc = pthread_rwlock_unlock(&rwlock);
    thread_state = 3;
    return NULL;
}

int main(void)
{
    pthread_t un_thread;
    int cnt = 0;

    if (pthread_rwlock_init(&rwlock, NULL) != 0) {
        printf("main: Error at pthread_rwlock_init()\n");
        return UNRESOLVED;
    }

    printf("main: attempt read lock\n");
    if (pthread_rwlock_rdlock(&rwlock) != 0) {
        printf("main: Error at pthread_rwlock_rdlock()\n");
        return UNRESOLVED;
    }
    printf("main: acquired read lock\n");

    thread_state = 1;
    printf("main: create un_thread\n");
    if (pthread_create(&un_thread, NULL, fn_unlk, NULL) != 0) {
        printf("main: Error at pthread_create()\n");
        return UNRESOLVED;
    }

    // Give a slow thread up to four seconds to get its unlock done.
    sleep(1);
    while (thread_state != 3 && cnt < 3) {
        sleep(1);
        cnt++;
    }

    if (thread_state != 3) {
        printf("Unexpected thread state %d\n", thread_state);
        exit(UNRESOLVED);
    }

    if (pthread_join(un_thread, NULL) != 0) {
        printf("Error at pthread_join()\n");
        exit(UNRESOLVED);
    }

    pthread_rwlock_unlock(&rwlock);
    if (pthread_rwlock_destroy(&rwlock) != 0) {
        printf("error at pthread_rwlock_destroy()\n");
        return UNRESOLVED;
    }

    if (rc == 0) {
        printf("Test PASSED: Note*: Returned 0 instead of EPERM, but standard specified _may_ fail.\n");
        return PASS;
    }
    if (rc == EPERM) {
        printf("Test PASSED\n");
        return PASS;
    }
    printf("Test FAILED: Incorrect error code, expected 0 or EPERM, got %d\n", rc);
    return FAIL;
}
