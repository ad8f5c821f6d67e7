// Locks on a unit between the programs of all users of one machine.
#include "link/DeviceLock.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/link/LinkTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The lock file is this name plus ".lock" in the folder given, as lockFile() builds it.
const std::string UNIT = "HID_VID_4084_PID_4357";

// Two users other than the one running the tests, neither of them root.
constexpr uid_t USER_A = 4001;
constexpr uid_t USER_B = 4002;

// Returns the permission, set-id and sticky bits, or 0 when stat fails.
mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// One attempt on the lock from a process of its own, as this user or (when run as root) as another;
// the process ends right after, which frees whatever it took.
LockResult TryAcquireInProcess(const fs::path& folder, std::optional<uid_t> user = std::nullopt) {
  // The pipe carries the detail text and the exit status carries the LockStatus. A status above 2,
  // such as 98 or 99 after a failed write or id switch, marks the attempt itself as failed.
  int detail[2];
  if (::pipe(detail) != 0) return {LockStatus::CannotOpen, "test: no pipe"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(detail[0]);
    // The order is groups, then group id, then user id, because once the user id is dropped the
    // process can no longer change its groups.
    if (user && (::setgroups(0, nullptr) != 0 || ::setresgid(*user, *user, *user) != 0 || ::setresuid(*user, *user, *user) != 0)) ::_exit(99);
    // _exit runs no destructors, so process exit frees the lock rather than release(), and stdio
    // or gtest state copied by fork is not flushed twice.
    NamedLock lock(UNIT, folder);
    const LockResult result = lock.tryAcquire();
    if (::write(detail[1], result.detail.data(), result.detail.size()) < 0) ::_exit(98);
    ::_exit(static_cast<int>(result.status));
  }
  ::close(detail[1]);
  LockResult result;
  char buffer[512];
  // End of file comes when the child exits, because the parent has already closed its own write
  // end.
  for (ssize_t got; (got = ::read(detail[0], buffer, sizeof buffer)) > 0;) result.detail.append(buffer, static_cast<std::size_t>(got));
  ::close(detail[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 2) {
    return {LockStatus::CannotOpen, "test: the attempt's process failed, status " + std::to_string(status)};
  }
  result.status = static_cast<LockStatus>(WEXITSTATUS(status));
  return result;
}

// A folder every user may create files in, sticky like /run/lock and /tmp.
class SharedFolderLock : public testing::Test {
 protected:
  // This gives mode 1777: anyone may create files, and the sticky bit stops users from removing
  // each other's.
  void SetUp() override { fs::permissions(folder.path(), fs::perms::all | fs::perms::sticky_bit); }

  void requireRoot() {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as other users needs root";
  }

  fs::path lockFile() const { return folder.path() / (UNIT + ".lock"); }

  TempFolder folder;
};

TEST_F(SharedFolderLock, OneHolderKeepsEveryOtherOffUntilItLetsGo) {
  NamedLock mine(UNIT, folder.path());
  ASSERT_EQ(mine.tryAcquire().status, LockStatus::Taken);
  EXPECT_EQ(mine.tryAcquire().status, LockStatus::Taken) << "taking a held lock again keeps it";
  EXPECT_EQ(TryAcquireInProcess(folder.path()).status, LockStatus::HeldByOther);
  NamedLock sameProcess(UNIT, folder.path());
  // A second object in the same process is refused, so the lock is held per object, not per
  // process.
  EXPECT_EQ(sameProcess.tryAcquire().status, LockStatus::HeldByOther) << "a second lock object of this process is another holder";
  NamedLock otherUnit("TCP_127.0.0.1_4000", folder.path());
  EXPECT_EQ(otherUnit.tryAcquire().status, LockStatus::Taken) << "another unit's lock is a lock of its own";

  mine.release();
  EXPECT_EQ(TryAcquireInProcess(folder.path()).status, LockStatus::Taken);
  EXPECT_EQ(sameProcess.tryAcquire().status, LockStatus::Taken) << "a process that ended holds nothing";
}

TEST_F(SharedFolderLock, FileItCreatesIsOpenToEveryUserWhateverTheUmask) {
  // Umask 077 would strip the group and other bits, yet the file must come out 0666. The umask is
  // restored before any assertion can fail.
  const mode_t previous = ::umask(077);
  NamedLock lock(UNIT, folder.path());
  const LockResult result = lock.tryAcquire();
  ::umask(previous);
  ASSERT_EQ(result.status, LockStatus::Taken) << result.detail;
  EXPECT_EQ(ModeOf(lockFile()), 0666u);
}

TEST_F(SharedFolderLock, LockOneUserMadeIsTakenByAnother) {
  requireRoot();
  const LockResult made = TryAcquireInProcess(folder.path(), USER_A);
  ASSERT_EQ(made.status, LockStatus::Taken) << made.detail;
  struct stat status {};
  ASSERT_EQ(::stat(lockFile().c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, USER_A);
  EXPECT_EQ(status.st_mode & 07777, 0666u);
  const LockResult taken = TryAcquireInProcess(folder.path(), USER_B);
  EXPECT_EQ(taken.status, LockStatus::Taken) << taken.detail;
}

// A lock file left by another user (here root) and how a user who is not its owner fares with it.
TEST_F(SharedFolderLock, LockFileOfAnotherUserIsTakenWheneverItCanBeRead) {
  requireRoot();
  // Mode 0 lets NamedLock, running as root, make the file itself. Otherwise the file is made
  // beforehand with that mode.
  const struct {
    const char* name;
    mode_t mode;  // 0: made by this code
    bool held;
    LockStatus expected;
  } cases[] = {
      {"made here, free", 0, false, LockStatus::Taken},
      {"made here, held", 0, true, LockStatus::HeldByOther},
      {"readable only, free", 0644, false, LockStatus::Taken},
      {"readable only, held", 0644, true, LockStatus::HeldByOther},
      {"owner's alone", 0600, false, LockStatus::CannotOpen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(lockFile());
    if (c.mode != 0) {
      // O_EXCL makes a fresh file, and fchmod then sets the exact mode, since open's mode is
      // narrowed by the umask.
      const int fd = ::open(lockFile().c_str(), O_RDWR | O_CREAT | O_EXCL, c.mode);
      ASSERT_GE(fd, 0);
      ::fchmod(fd, c.mode);
      ::close(fd);
    }
    NamedLock owners(UNIT, folder.path());
    ASSERT_EQ(owners.tryAcquire().status, LockStatus::Taken);
    if (!c.held) owners.release();
    const LockResult result = TryAcquireInProcess(folder.path(), USER_A);
    EXPECT_EQ(result.status, c.expected) << result.detail;
    if (c.expected == LockStatus::CannotOpen) {
      EXPECT_EQ(result.detail, lockFile().string() + ": Permission denied");
    }
    if (c.mode != 0) {
      EXPECT_EQ(ModeOf(lockFile()), c.mode) << "a file of another user keeps its mode";
    }
  }
}

TEST_F(SharedFolderLock, FolderThatCannotBeWrittenIsToldWithThePath) {
  requireRoot();
  // The folder root owns becomes mode 0755, so USER_A may enter it but not create the lock file.
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const LockResult result = TryAcquireInProcess(folder.path(), USER_A);
  EXPECT_EQ(result.status, LockStatus::CannotOpen);
  EXPECT_EQ(result.detail, lockFile().string() + ": Permission denied");
}

TEST_F(SharedFolderLock, MissingFolderIsToldWithThePath) {
  const fs::path missing = folder.path() / "missing";
  NamedLock lock(UNIT, missing);
  const LockResult result = lock.tryAcquire();
  EXPECT_EQ(result.status, LockStatus::CannotOpen);
  EXPECT_EQ(result.detail, (missing / (UNIT + ".lock")).string() + ": No such file or directory");
  EXPECT_FALSE(lock.held());
}

// Anyone may put a link where the lock file goes: following it would open, and open to everyone, a
// file of the user who runs the program (of root, under sudo).
TEST_F(SharedFolderLock, LinkInPlaceOfTheLockFileIsNotFollowed) {
  TempFolder elsewhere;
  const fs::path victim = elsewhere.path() / "private";
  ::close(::open(victim.c_str(), O_RDWR | O_CREAT, 0600));
  fs::create_symlink(victim, lockFile());
  NamedLock lock(UNIT, folder.path());
  const LockResult result = lock.tryAcquire();
  EXPECT_EQ(result.status, LockStatus::CannotOpen);
  // Only the path prefix of the detail is fixed. The victim keeping 0600 shows the link was not
  // opened up.
  EXPECT_EQ(result.detail.rfind(lockFile().string() + ": ", 0), 0u) << result.detail;
  EXPECT_EQ(ModeOf(victim), 0600u);
}

// Sets an environment variable (or removes it, for nullptr) for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied because a later setenv may invalidate getenv's pointer. The name is
  // kept as given, so it must outlive the object.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old) ::setenv(m_name, m_old->c_str(), 1);
    else ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(SharedLockFolder, IsTheSameForEveryUserAndSessionOfTheMachine) {
  TempFolder session;
  ScopedEnv noChoice("ZELTRA_LOCK_DIR", nullptr);
  // Expects /run/lock if it grants read, write and search to everyone, otherwise /tmp.
  const fs::path expected = (fs::status("/run/lock").permissions() & fs::perms::all) == fs::perms::all ? "/run/lock" : "/tmp";
  // Runs first with XDG_RUNTIME_DIR and TMPDIR unset, then with both set to a per-session folder;
  // neither run may change the answer.
  for (const char* runtime : {static_cast<const char*>(nullptr), session.path().c_str()}) {
    ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime);
    ScopedEnv temporaryFolder("TMPDIR", runtime);
    EXPECT_EQ(SharedLockFolder(), expected) << (runtime ? runtime : "no runtime folder");
  }
}

TEST(SharedLockFolder, IsTheOneTheEnvironmentNames) {
  TempFolder chosen;
  ScopedEnv choice("ZELTRA_LOCK_DIR", chosen.path().c_str());
  EXPECT_EQ(SharedLockFolder(), chosen.path());
}

}  // namespace
