#pragma once
#include <cstdint>
#include <string>

#include "link/FirmwarePackage.h"

// What the link tells the user, as a kind and its particulars; the editor and the command-line tool
// word it.
enum class LinkReportKind {
  WorkerNotStarted,    // the worker thread could not be created
  ChannelBlocked,      // another program uses the unit (name: the lock's)
  LockUnusable,        // the lock file cannot be opened (name: the lock's, detail: the file and why)
  NoAccess,            // the unit is there but this user may not open it (detail: why)
  WrongModel,          // the unit is no Zeltra unit
  NoFileName,          // a save or load was asked without a file
  SaveFailed,          // the preset file cannot be written
  LinkFailed,          // values did not arrive, or the unit did not confirm them
  PresetSaved,         // name: the file's name
  NoFile,              // the preset file to load is missing
  FileFormatError,     // the file is no preset
  RecallFailed,
  ModeStored,
  StoreFailed,
  UpgradeFailed,
  UpgradeInterrupted,  // cancelled
  UpgradeSucceeded,
  BadPageSize,         // number: the page size
  PackageUnreadable,   // name: the package's path
  PackageDamaged,      // name: the package's path, packageError: what is wrong
  PackageEmpty,        // name: the package's path
  WrongPackage,        // number: the target the package is not for
};

struct LinkReport {
  LinkReportKind kind;
  std::string name{};
  std::string detail{};
  std::int64_t number = 0;
  PackageError packageError = PackageError::None;
};

// What a progress shown by the link is of.
enum class ProgressStage { ReadingUnit, UpdatingDisplay, UpdatingUnit, Recalling, Upgrading };
