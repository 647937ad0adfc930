#include "leftovers.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <vector>

#include "process_probe.h"
#include "terminal_run.h"

namespace {

// Marks the processes of one run of the suite with the pid of what started
// the test programs, ctest or a shell: each test program sets it as it
// starts, and every process started from there inherits it.
constexpr const char* RunVariable = "KAMRA_TEST_RUN";

const std::string& Run() {
  static const std::string run = [] {
    std::string parent = std::to_string(getppid());
    setenv(RunVariable, parent.c_str(), 1);
    return parent;
  }();
  return run;
}

// The scratch folder, empty until it is made.
std::string& Folder() {
  static std::string folder;
  return folder;
}

// What the tests left, each with the test that left it.
std::vector<std::string>& Left() {
  static std::vector<std::string> left;
  return left;
}

std::string Described(pid_t pid) {
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
  std::string command((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
  std::replace(command.begin(), command.end(), '\0', ' ');
  return "process " + std::to_string(pid) + ": " + command;
}

// Reaps the children that have ended; the ones that have not.
std::vector<pid_t> ChildrenRunning() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  std::vector<pid_t> running;
  for (const pid_t child : ChildrenOf(getpid())) {
    const char state = ProcessState(child);
    if (state != 'Z' && state != 'X' && state != '?') running.push_back(child);
  }
  return running;
}

// Waits for the processes that the tests started to end, since what a test
// hung up or killed last may still be on its way out; then ends the rest,
// and what they leave in turn. What was left.
std::vector<std::string> EndProcessesLeft() {
  std::vector<std::string> left;
  WaitUntil([] { return ChildrenRunning().empty(); });
  std::set<pid_t> killed;
  for (int round = 0; round < 10; ++round) {
    const std::vector<pid_t> running = ChildrenRunning();
    if (running.empty()) break;
    for (const pid_t pid : running) {
      if (!killed.insert(pid).second) continue;
      left.push_back(Described(pid));
      kill(pid, SIGKILL);
    }
    WaitUntil([] { return ChildrenRunning().empty(); }, nullptr, 1s);
  }
  return left;
}

// Removes what the tests left in the scratch folder, and the short folders
// that its links name: what was left. A link whose folder is gone is no
// leftover.
std::vector<std::string> RemoveFilesLeft() {
  std::vector<std::string> left;
  if (Folder().empty()) return left;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), error)) {
    if (entry.is_symlink(error)) {
      const std::filesystem::path folder = std::filesystem::read_symlink(entry.path(), error);
      if (std::filesystem::exists(folder, error)) left.push_back("folder " + folder.string());
      std::filesystem::remove_all(folder, error);
    } else {
      left.push_back("file " + entry.path().string());
    }
    std::filesystem::remove_all(entry.path(), error);
  }
  return left;
}

void Record(const std::string& who, const std::vector<std::string>& what) {
  for (const std::string& thing : what) Left().emplace_back(who + " left ").append(thing);
}

class LeftAfterEachTest : public testing::EmptyTestEventListener {
  // The test's fixture and all it held are gone by now.
  void OnTestEnd(const testing::TestInfo& test) override {
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    Record(name, EndProcessesLeft());
    Record(name, RemoveFilesLeft());
  }
};

class NothingLeft : public testing::Environment {
  void TearDown() override {
    Record("the test program", EndProcessesLeft());
    Record("the test program", RemoveFilesLeft());
    if (!Folder().empty()) {
      std::error_code error;
      std::filesystem::remove_all(Folder(), error);
      Folder().clear();
    }
    std::string report;
    for (const std::string& thing : Left()) report += "\n  " + thing;
    EXPECT_TRUE(Left().empty()) << "processes or files left behind, now ended and removed:"
                                << report;
  }
};

// Before the first test starts a process: from now on this program takes in
// the processes that lose their parent.
[[maybe_unused]] const bool Watching = [] {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  Run();
  testing::UnitTest::GetInstance()->listeners().Append(new LeftAfterEachTest);
  testing::AddGlobalTestEnvironment(new NothingLeft);
  return true;
}();

}  // namespace

const std::string& ScratchFolder() {
  std::string& folder = Folder();
  if (folder.empty()) {
    // /tmp rather than TMPDIR, as for the short folders: a socket's path
    // must stay short.
    std::string pattern = "/tmp/kamra-run-" + Run() + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder = pattern;
  }
  return folder;
}

std::string MakeShortFolder() {
  char pattern[] = "/tmp/kamra-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  const std::filesystem::path folder = pattern;
  std::filesystem::create_directory_symlink(
      folder, std::filesystem::path(ScratchFolder()) / folder.filename());
  return folder;
}
