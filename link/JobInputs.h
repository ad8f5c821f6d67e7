#pragma once
#include <optional>
#include <string>

// What a queued job works on travels with the job: every save and every load its own file, every
// recall its own mode. Jobs of one kind queued while an earlier one waits run one after another, in
// the order they were queued; each call queues the job's bit too.
void QueuePresetSave(const std::string& path);
void QueuePresetLoad(const std::string& path);
void QueueModeRecall(int mode);

// The worker's side, once it has taken the job's bit: the input of the oldest job of that kind,
// nothing when the bit was queued without one. Queues the bit again while more wait.
std::optional<std::string> TakePresetSave();
std::optional<std::string> TakePresetLoad();
std::optional<int> TakeModeRecall();
