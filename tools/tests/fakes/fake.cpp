// Stand-ins for misbehaving test programs; FAKE_MODE picks the behaviour.
#include <fcntl.h>
#include <mqueue.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static bool is(const char* mode) { return strcmp(FAKE_MODE, mode) == 0; }

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (is("pass")) { puts("Test PASSED"); return 0; }
  if (is("fail")) { puts("Test FAILED"); fprintf(stderr, "went wrong\n"); return 1; }
  if (is("unresolved")) { puts("setup failed"); return 2; }
  if (is("unsupported")) { return 4; }
  if (is("exit3")) { puts("three"); return 3; }
  if (is("hang")) { for (;;) pause(); }
  if (is("segv")) {
    puts("about to crash");
    fflush(stdout);
    kill(getpid(), SIGSEGV);
    return 0;
  }
  if (is("tstp")) {
    raise(SIGTSTP);
    return 0;  // reached only if the stop was discarded
  }
  if (is("flood")) {
    static char block[65536];
    memset(block, 'x', sizeof block);
    for (int i = 0; i < 64; ++i) fwrite(block, 1, sizeof block, stdout);  // 4 MiB
    fprintf(stderr, "flooded\n");
    return 0;
  }
  if (is("orphan")) {
    // The child keeps both output pipes and outlives its parent.
    pid_t pid = fork();
    if (pid == 0) { sleep(30); _exit(0); }
    printf("child %d\n", (int)pid);
    return 0;
  }
  if (is("mqleak")) {
    char name[64];
    snprintf(name, sizeof name, "/posixrt_fake_%d", (int)getpid());
    mqd_t q = mq_open(name, O_CREAT | O_RDWR, 0600, NULL);
    if (q == (mqd_t)-1) { perror("mq_open"); return 2; }
    puts(name);
    return 0;
  }
  if (is("report")) {
    // What the program started with: blocked signals, signals not at their
    // default disposition, whether stdin is the null device, and its process
    // group and session.
    sigset_t mask;
    sigprocmask(SIG_SETMASK, nullptr, &mask);
    printf("blocked:");
    for (int s = 1; s < NSIG; ++s)
      if (sigismember(&mask, s) == 1) printf(" %d", s);
    printf("\nnot default:");
    for (int s = 1; s < NSIG; ++s) {
      struct sigaction sa;
      if (sigaction(s, nullptr, &sa) == 0 && sa.sa_handler != SIG_DFL) printf(" %d", s);
    }
    char link[256] = {0};
    ssize_t n = readlink("/proc/self/fd/0", link, sizeof link - 1);
    if (n < 0) strcpy(link, "?");
    char cwd[512] = {0};
    if (!getcwd(cwd, sizeof cwd)) strcpy(cwd, "?");
    printf("\nstdin: %s\npid: %d\npgid: %d\nsid: %d\nparent sid: %d\nargc: %d\ncwd: %s\n", link,
           (int)getpid(), (int)getpgrp(), (int)getsid(0), (int)getsid(getppid()), argc, cwd);
    return 0;
  }
  if (is("escape")) {
    // Leaves its own process group for its parent's, out of reach of a
    // kill of the group it was started in.
    if (setpgid(0, getpgid(getppid())) != 0) { perror("setpgid"); return 2; }
    for (;;) pause();
  }
  if (is("stopkill")) {
    // Stopped, then killed while the stop may still be waiting to be seen.
    pid_t self = getpid();
    if (fork() == 0) {
      kill(self, SIGSTOP);
      kill(self, SIGKILL);
      _exit(0);
    }
    for (;;) pause();
  }
  if (is("rtsig")) {
    raise(SIGRTMIN + 3);
    return 0;
  }
  fprintf(stderr, "unknown fake mode %s\n", FAKE_MODE);
  return 2;
}
