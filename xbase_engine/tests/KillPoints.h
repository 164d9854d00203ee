#pragma once
// A child process killed at a chosen write: the parent traces the child's
// system calls and kills it (SIGKILL) on entry to its n-th call that changes
// a file, so that this call and everything after it never happen. Running
// n = 1, 2, ... until the child finishes visits every point a crash of the
// operation can leave the files in.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

namespace xbetest {

enum class KillOutcome {
  Killed,       // killed on entry to the n-th file change
  Finished,     // the body ended well with fewer file changes
  Failed,       // the body failed or the child died otherwise
  Unavailable,  // the system does not let the parent trace its child
};

// True for a system call that changes a file (writes to fd 0-2, the test's
// own output, left out).
inline bool ChangesAFile(uint64_t nr, uint64_t fd) {
  switch (nr) {
    case SYS_write: case SYS_writev: return fd > 2;
    case SYS_pwrite64: case SYS_pwritev: case SYS_ftruncate: case SYS_fallocate:
    case SYS_renameat: case SYS_renameat2: case SYS_unlinkat:
#ifdef SYS_rename
    case SYS_rename: case SYS_unlink:
#endif
      return true;
    default:
      return false;
  }
}

// Runs body in a child killed at its n-th file change (see above).
template <class F>
KillOutcome RunKilledAtWrite(F body, int n) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(77);
    raise(SIGSTOP);
    body();
    // _exit: no leak check at exit (it would trace the process itself).
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return KillOutcome::Failed;
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 77 ? KillOutcome::Unavailable : KillOutcome::Failed;
  auto endChild = [pid](KillOutcome outcome) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return outcome;
  };
  if (ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    return endChild(KillOutcome::Unavailable);
  }
  int changes = 0;
  int deliver = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(intptr_t(deliver))) != 0) {
      return endChild(KillOutcome::Failed);
    }
    deliver = 0;
    if (waitpid(pid, &status, 0) != pid) return endChild(KillOutcome::Failed);
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? KillOutcome::Finished : KillOutcome::Failed;
    if (WIFSIGNALED(status)) return KillOutcome::Failed;
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      deliver = WSTOPSIG(status);  // a signal of the child's own: passed on
      continue;
    }
    __ptrace_syscall_info info {};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
      return endChild(KillOutcome::Unavailable);
    }
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY || !ChangesAFile(info.entry.nr, info.entry.args[0])) continue;
    if (++changes == n) return endChild(KillOutcome::Killed);
  }
}

}  // namespace xbetest
