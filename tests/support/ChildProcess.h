#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// A program started by a test, its standard output and error read through pipes.
class ChildProcess {
 public:
  explicit ChildProcess(std::vector<std::string> args);
  ~ChildProcess();  // kills the program if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return m_pid > 0; }
  pid_t pid() const { return m_pid; }
  // One line of standard output or error, without its line break; empty at the end.
  std::string outputLine() { return readLine(m_out); }
  std::string errorLine() { return readLine(m_err); }
  void signal(int number) const;
  // False once the program has ended (it is then waited for).
  bool running();
  // Waits for the end; the exit status, or -1 when it did not exit normally.
  int wait();
  // Reads everything left on both streams, then waits.
  int finish(std::string& out, std::string& err);

 private:
  static std::string readLine(int fd);

  pid_t m_pid = -1;
  int m_out = -1;
  int m_err = -1;
};

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a program to its end.
ProgramResult RunProgram(std::vector<std::string> args);
