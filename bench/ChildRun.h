#pragma once
#include <filesystem>
#include <string>
#include <vector>

// A private folder for a child's files and its device lock; removed with its content.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

struct ChildRun {
  bool ok = false;      // exited with status 0
  long maxRssKb = 0;    // the program's own peak resident memory
};

// Runs a program with its output in the log and its runtime folder (device lock) in the folder.
ChildRun RunChild(std::vector<std::string> args, const std::filesystem::path& folder, const std::filesystem::path& log,
                  const std::vector<std::string>& extraEnvironment = {});

std::string ReadText(const std::filesystem::path& path);
