// What the program writes, piece by piece, for the end-to-end tests.
#pragma once

#include <sys/wait.h>

#include <optional>
#include <string>
#include <string_view>

#include "program_run.h"
#include "row_name.h"

inline std::string ErrorLine(std::string_view message, std::string_view lineEnd = "\r\n") {
  return std::string(Red) + "hiba" + std::string(Gray) + " : " + std::string(message) +
         std::string(lineEnd);
}

inline std::string Verdict(std::string_view direction) {
  return "helyes irany : " + std::string(Red) + std::string(direction) + std::string(Gray) +
         ".\r\n";
}

inline const std::string Pause = "\r\n" + std::string(Red) + "->" + std::string(Gray);

inline std::string PlainError(std::string_view message) {
  return "hiba : " + std::string(message) + "\n";
}

inline std::string PlainVerdict(std::string_view direction) {
  return "helyes irany : " + std::string(direction) + ".\n";
}

inline const std::string PlainPause = "\n->";

// A description file and what the program writes for it after the banner and
// the prompt, when its name is piped in.
struct DescriptionCase {
  const char* name;
  std::string contents;
  std::string output;
};

inline testing::AssertionResult ExitedWith(const std::optional<int>& status, int code) {
  if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == code) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "not ended with exit status " << code << " but "
                                     << (status ? DescribeStatus(*status) : "not ended");
}

inline void ExpectPipedRunOn(const DescriptionCase& c) {
  const ScratchFile file(c.contents);
  const PipeResult result = RunWithPipes(file.path + "\n");
  EXPECT_EQ(result.output, PlainBanner() + c.output);
  EXPECT_TRUE(ExitedWith(result.status, 0));
}

inline testing::AssertionResult KilledBy(const std::optional<int>& status, int signalNumber) {
  if (status && WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "not ended by signal " << signalNumber << " but "
                                     << (status ? DescribeStatus(*status) : "not ended");
}
