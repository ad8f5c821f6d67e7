/*
 * Starts a program with posix_spawn, with its standard output and error sent into two pipes, and
 * reads lines from those pipes, signals, waits for and drains the child. The constructor leaves
 * m_pid at -1 if a pipe or the spawn fails, and the other members check m_pid or the descriptors
 * before acting. wait and running set m_pid to -1 once the child has been reaped, so the
 * destructor only kills and reaps a child that was never waited for.
 */
#include "tests/support/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess::ChildProcess(std::vector<std::string> args) {
  int out[2];
  int err[2];
  if (pipe(out) != 0) return;
  // If the second pipe fails, the first is closed, and both descriptors stay -1.
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child writes to the write ends as its standard output and error.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  // The child does not keep the read ends, so only the parent holds them.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // posix_spawn does not search PATH, so argv[0] has to be a path to the program.
  if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copies of the write ends, so reads see end of file once the child has
  // ended.
  close(out[1]);
  close(err[1]);
  // Kept even when the spawn failed, and closed by the destructor.
  m_out = out[0];
  m_err = err[0];
}

ChildProcess::~ChildProcess() {
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  if (m_out >= 0) close(m_out);
  if (m_err >= 0) close(m_err);
}

std::string ChildProcess::readLine(int fd) {
  // Byte by byte, so that nothing after the line is taken from the pipe.
  std::string line;
  // Stops at a newline, at end of file or on a read error; the newline is not stored.
  char c = 0;
  while (fd >= 0 && read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

void ChildProcess::signal(int number) const {
  if (m_pid > 0) kill(m_pid, number);
}

bool ChildProcess::running() {
  if (m_pid <= 0) return false;
  // With WNOHANG, waitpid returns 0 while the child still runs; any other result means it was
  // reaped or cannot be waited for, and the pid is forgotten.
  if (waitpid(m_pid, nullptr, WNOHANG) == 0) return true;
  m_pid = -1;
  return false;
}

int ChildProcess::wait() {
  if (m_pid <= 0) return -1;
  int status = 0;
  waitpid(m_pid, &status, 0);
  m_pid = -1;
  // A child killed by a signal gives -1, like a child that was never started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ChildProcess::finish(std::string& out, std::string& err) {
  // Both streams are drained together so that neither pipe can fill up and stall the program.
  pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  // Counts the streams still open; a stream counts as closed on end of file or a read error.
  int open = (fds[0].fd >= 0) + (fds[1].fd >= 0);
  // poll waits without a timeout, so the loop only ends when both streams are closed or poll
  // fails.
  while (open > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        // A negative fd makes poll skip that entry from then on.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return wait();
}

ProgramResult RunProgram(std::vector<std::string> args) {
  ChildProcess child(std::move(args));
  ProgramResult result;
  // If the spawn failed, status stays -1 and both strings stay empty.
  if (child.started()) result.status = child.finish(result.out, result.err);
  return result;
}
