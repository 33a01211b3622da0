// The scheduling header defines struct sched_param, usable for an object at
// file scope. Everything here is checked when the program is built; the
// declarations below fail to compile against a header that lacks them.
#include <sched.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

struct sched_param data;

// The priority member is an int (a pointer of another type would not convert).
static int *const priority_member = &data.sched_priority;

// The standard policies exist and are told apart.
static_assert(SCHED_FIFO != SCHED_RR && SCHED_FIFO != SCHED_OTHER && SCHED_RR != SCHED_OTHER,
              "the standard scheduling policies must be distinct");

// The scheduling calls are declared with their standard types.
static int (*const get_priority_max)(int) = sched_get_priority_max;
static int (*const get_priority_min)(int) = sched_get_priority_min;
static int (*const get_param)(pid_t, struct sched_param *) = sched_getparam;
static int (*const get_scheduler)(pid_t) = sched_getscheduler;
static int (*const rr_get_interval)(pid_t, struct timespec *) = sched_rr_get_interval;
static int (*const set_param)(pid_t, const struct sched_param *) = sched_setparam;
static int (*const set_scheduler)(pid_t, int, const struct sched_param *) = sched_setscheduler;
static int (*const yield)(void) = sched_yield;

int main(void)
{
    printf("Test PASSED\n");
    return PASS;
}
