// A cross build runs its tests on another architecture, for which it has no
// node: the rows that render in xterm.js skip there, and run on the build
// machine.
#include <stdexcept>

#include "xtermjs_run.h"

struct XtermJsRun::Terminal {};

std::string XtermJsRun::Missing() {
  return "no node for this build's architecture";
}

bool XtermJsRun::Available() {
  return false;
}

XtermJsRun::XtermJsRun(const std::string& /*command*/, const ScreenSetUp& /*setUp*/) {
  throw std::logic_error(Missing());
}

XtermJsRun::~XtermJsRun() = default;

void XtermJsRun::Type(std::string_view /*bytes*/) const {}

void XtermJsRun::Resize(int /*columns*/, std::optional<int> /*rows*/) const {}

pid_t XtermJsRun::ProgramId() const {
  return -1;
}

std::vector<std::string> XtermJsRun::RowsWithHistory() const {
  return {};
}

void XtermJsRun::Drag(const std::vector<int>& /*widths*/,
                      std::chrono::milliseconds /*apart*/) const {}

std::vector<std::string> XtermJsRun::RowsAsked(const std::string& /*question*/) const {
  return {};
}

std::vector<std::string> XtermJsRun::Rows() const {
  return {};
}

testing::AssertionResult XtermJsRun::WaitForText(std::string_view /*text*/) const {
  return testing::AssertionFailure() << Missing();
}

testing::AssertionResult XtermJsRun::WaitForRow(std::string_view /*start*/,
                                                std::size_t /*count*/) const {
  return testing::AssertionFailure() << Missing();
}

std::vector<RelayEvent> XtermJsRun::RelayEvents() const {
  return {};
}

std::string XtermJsRun::Answers() const {
  return {};
}
