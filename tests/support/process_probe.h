// What /proc tells of a process the test started: its state, the system call
// it sleeps in, its pending signals and its peak memory.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <vector>

#include "patient_wait.h"

// The state letter of a process in /proc: R, S, T (stopped) and so on.
char ProcessState(pid_t pid);
// Waits, without sleeping blindly for long, until the process is in `state`.
bool WaitForState(pid_t pid, char state);
// The number of the system call that the process is in, or -1 when it runs
// or is in none.
long SystemCallOf(pid_t pid);
// Whether the process sleeps in one of the calls in which a program waits
// for keys: a read, or a poll or select of any kind.
bool SleepsInAKeyWait(pid_t pid);
// Once the process waits for keys and nothing else: it sleeps in a wait for
// keys without a time limit, not in a bounded one (for the rest of a key's
// sequence, for the terminal's answer, for a resize to settle), with no
// SIGWINCH on its way to it and nothing left unread on its standard input,
// where that can be opened. Waits `limit` at most; 0ms looks once. A failure
// says where the process is instead.
testing::AssertionResult WaitingForKeys(pid_t pid, std::chrono::milliseconds limit = PatientWait);
// Whether the process sleeps in a poll that lets no signal in, as a handler
// does, where the wait for keys lets in the signals it holds.
bool SleepsInAPollWithoutAMask(pid_t pid);
// Whether the process sleeps in an open, as of a FIFO that has no writer yet.
bool SleepsInAnOpen(pid_t pid);
// Whether the process sleeps in a write, as to a terminal held by XOFF.
bool SleepsInAWrite(pid_t pid);
// The processes that `pid` started and that have not been reaped, by any of
// its threads.
std::vector<pid_t> ChildrenOf(pid_t pid);
// The process's parent, or -1 once it has gone.
pid_t ParentOf(pid_t pid);
// `top` and every process under it, a generation at a time.
std::vector<pid_t> ProcessTree(pid_t top);
// The process that runs the built program (ProgramPath): `top` itself, or
// the first found below it, a generation at a time; -1 if none does.
// Wherever the program stands: exec'd by a window's command, started by a
// shell, or by a relay in between.
pid_t ProgramUnder(pid_t top);
// Kills each process with SIGKILL, for a run that ends: those that lose
// their parent then come to the test program, which reaps them. Only pids
// above 0 are processes.
void KillAll(const std::vector<pid_t>& processes);
// Whether the signal waits to be delivered to the process.
bool SignalPending(pid_t pid, int signalNumber);
// The peak resident memory of the process since its last exec, or 0.
long PeakMemoryKib(pid_t pid);
