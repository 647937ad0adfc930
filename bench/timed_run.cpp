// Runs one command with standard input from a file and standard output to
// /dev/null, and prints its wall time in milliseconds, its peak resident
// memory in KiB and its processor time (user and system) in milliseconds,
// as wait4 reports them. Timing from here leaves out the shell's own
// start-up, which is as long as a whole run on a small file; the processor
// time is what a busy machine changes least.
//   timed_run INPUT COMMAND [ARGUMENT...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double Seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

[[noreturn]] void RunChild(const char* input, char** command) {
  const int in = open(input, O_RDONLY);
  const int out = open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
  execvp(command[0], command);
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: timed_run INPUT COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const double start = Seconds();
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) RunChild(argv[1], argv + 2);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 1;
  const double elapsed = Seconds() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "timed_run: %s did not exit with status 0\n", argv[2]);
    return 1;
  }
  const auto millis = [](timeval t) {
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000;
  };
  std::printf("%.2f %ld %.2f\n", elapsed * 1000, usage.ru_maxrss,
              millis(usage.ru_utime) + millis(usage.ru_stime));
  return 0;
}
