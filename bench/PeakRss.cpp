// peak_rss REPORT PROGRAM [ARG...]: runs the program and writes its peak resident memory in KB into
// REPORT; exits with the program's status. A process started by a large one counts that one's
// memory in its own peak until it has replaced itself with the program; started from this small
// process, the program's figure is its own.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s REPORT PROGRAM [ARG...]\n", argv[0]);
    return 2;
  }
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 1;
  std::ofstream(argv[1]) << usage.ru_maxrss << '\n';
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
