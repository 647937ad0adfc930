// kamra_relay holds each key, each window change and each byte of output
// back by its delay, and a window change comes after the keys typed before
// it. The relay runs on a terminal of the test's own, in front of a command
// that reads and writes nothing: the test reads and writes the command's
// terminal itself, and so sees when things reach it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "screen_set_up.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto Delay = 200ms;

class Relay : public testing::Test {
 protected:
  void SetUp() override {
#ifdef KAMRA_UNDER_EMULATOR
    GTEST_SKIP() << "the relay is built for an architecture that this kernel does not run";
#endif
    const std::string log = relayLog;
    terminal.StartCalling([&log] {
      setenv("KAMRA_RELAY_LOG", log.c_str(), 1);
      execl(KAMRA_RELAY, "kamra_relay", std::to_string(Delay.count()).c_str(), "sh", "-c",
            "stty raw -echo && echo ready && exec sleep 600", static_cast<char*>(nullptr));
    });
    ASSERT_TRUE(terminal.WaitFor("ready"));
    const std::vector<pid_t> command = ChildrenOf(terminal.pid);
    ASSERT_EQ(command.size(), 1U);
    commandsTerminal =
        open(("/proc/" + std::to_string(command[0]) + "/fd/0").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(commandsTerminal, 0);
  }

  void TearDown() override {
    if (commandsTerminal >= 0) close(commandsTerminal);
    std::remove(relayLog.c_str());
  }

  const std::string relayLog = NextRelayLog();
  TerminalRun terminal;
  int commandsTerminal = -1;
};

// The window changes a while after the keys, so that their order shows at
// the command's terminal: a window change that jumped the keys' queue would
// come with them.
TEST_F(Relay, HoldsKeysAndAWindowChangeBackInOrder) {
  const auto typed = Clock::now();
  terminal.Type("ab");
  ASSERT_TRUE(WaitUntil([&] { return terminal.AllTypedRead(); }));
  std::this_thread::sleep_for(100ms);
  const auto resized = Clock::now();
  const struct winsize wider { 30, 100, 0, 0 };
  ASSERT_EQ(ioctl(terminal.master, TIOCSWINSZ, &wider), 0);
  std::optional<Clock::time_point> keysCame;
  std::optional<Clock::time_point> sizeCame;
  bool keysBeforeSize = false;
  ASSERT_TRUE(WaitUntil([&] {
    struct winsize size {};
    ioctl(commandsTerminal, TIOCGWINSZ, &size);
    // A poll brings in the keys that the kernel has yet to pass on, so that
    // the count is all that was written before the size was read.
    pollfd ready{commandsTerminal, POLLIN, 0};
    poll(&ready, 1, 0);
    int unread = 0;
    ioctl(commandsTerminal, FIONREAD, &unread);
    const auto now = Clock::now();
    if (!keysCame && unread >= 2) keysCame = now;
    if (!sizeCame && size.ws_col == 100) {
      sizeCame = now;
      keysBeforeSize = unread >= 2;
    }
    return keysCame && sizeCame;
  }));
  EXPECT_GE(*keysCame - typed, Delay);
  EXPECT_GE(*sizeCame - resized, Delay);
  EXPECT_TRUE(keysBeforeSize && *keysCame < *sizeCame)
      << "the window change came with or before the keys typed before it";
  const std::vector<RelayEvent> events = ReadRelayLog(relayLog);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, RelayEvent::Kind::Resize);
  EXPECT_EQ(events.back().columns, 100);
  EXPECT_EQ(events.back().rows, 30);
  // The log counts whole milliseconds.
  EXPECT_GE(events.back().at - resized, Delay - 1ms) << "the log is on another clock";
}

TEST_F(Relay, HoldsOutputBack) {
  const std::size_t before = terminal.output.size();
  const auto written = Clock::now();
  ASSERT_EQ(write(commandsTerminal, "out", 3), 3);
  ASSERT_TRUE(terminal.WaitFor("out", before));
  EXPECT_GE(Clock::now() - written, Delay);
}

}  // namespace
