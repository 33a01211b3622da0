// What every test program shares: its verdict is its exit status.
#ifndef POSIXRT_FRAME_H
#define POSIXRT_FRAME_H

enum result_code {
    PASS = 0,        // the assertion held
    FAIL = 1,        // the assertion did not hold
    UNRESOLVED = 2,  // no verdict: setting up the preconditions failed
    UNSUPPORTED = 4  // the system does not offer what is under test
};

#endif
