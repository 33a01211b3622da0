// Family: a priority limit of a standard policy can be read. LIMIT_FUNCTION
// (sched_get_priority_max or _min), POLICY and REPORT_LINE come from the
// member's row in families.tsv. errno is not cleared first: it is 0 at
// program start, and a limit returned beside a set errno is not trusted.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    int result = LIMIT_FUNCTION(POLICY);

    if (result != -1 && errno == 0) {
        printf(REPORT_LINE, result);
        printf("Test PASSED\n");
        return PASS;
    }

    perror("An error occurs");
    return FAIL;
}
