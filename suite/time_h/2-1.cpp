// A 64-bit signed integer type of the time header can hold 1000000. The
// checks are made when the program is built: the declarations below fail to
// compile against a header that lacks them.
#include <stdio.h>
#include <time.h>
#include "frame.h"

static_assert(sizeof(time_t) == 8, "time_t must be 64 bits wide");
static_assert((time_t)-1 < 0, "time_t must be signed");

// The time structures carry their members with the standard types.
static time_t timespec::*const timespec_sec = &timespec::tv_sec;
static long timespec::*const timespec_nsec = &timespec::tv_nsec;
static struct timespec itimerspec::*const itimerspec_interval = &itimerspec::it_interval;
static struct timespec itimerspec::*const itimerspec_value = &itimerspec::it_value;
static int tm::*const tm_members[] = {
    &tm::tm_sec, &tm::tm_min, &tm::tm_hour, &tm::tm_mday, &tm::tm_mon,
    &tm::tm_year, &tm::tm_wday, &tm::tm_yday, &tm::tm_isdst
};

// The clock and timer types and constants used with them.
static const clockid_t realtime_clock = CLOCK_REALTIME;
static const int absolute_time_flag = TIMER_ABSTIME;
static const clock_t ticks_per_second = CLOCKS_PER_SEC;
static const timer_t *const no_timer = NULL;

// The calendar and clock calls are declared with their standard types.
static time_t (*const time_call)(time_t *) = time;
static double (*const difftime_call)(time_t, time_t) = difftime;
static time_t (*const mktime_call)(struct tm *) = mktime;
static int (*const clock_gettime_call)(clockid_t, struct timespec *) = clock_gettime;
static int (*const nanosleep_call)(const struct timespec *, struct timespec *) = nanosleep;

int main(void)
{
    [[maybe_unused]] time_t seconds = 1000000;

    printf("Test PASSED\n");
    return PASS;
}
