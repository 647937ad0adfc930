// A cross build has no libvterm of its architecture: the rows that render in
// it skip there, and run on the build machine.
#include <stdexcept>

#include "vterm_run.h"

struct VtermRun::Terminal {};

bool VtermRun::Available() {
  return false;
}

VtermRun::VtermRun(const std::string& /*command*/, const ScreenSetUp& /*setUp*/) {
  throw std::logic_error("no libvterm in this build");
}

VtermRun::~VtermRun() = default;

void VtermRun::Type(std::string_view /*bytes*/) const {}

void VtermRun::Resize(int /*columns*/, std::optional<int> /*rows*/) const {}

void VtermRun::Drag(const std::vector<int>& /*widths*/, std::chrono::milliseconds /*apart*/) const {
}

pid_t VtermRun::ProgramId() const {
  return -1;
}

std::vector<std::string> VtermRun::Rows() const {
  return {};
}

std::vector<std::string> VtermRun::RowsWithHistory() const {
  return {};
}

testing::AssertionResult VtermRun::WaitForText(std::string_view /*text*/) const {
  return testing::AssertionFailure() << "no libvterm in this build";
}

std::vector<RelayEvent> VtermRun::RelayEvents() const {
  return {};
}

testing::AssertionResult VtermRun::WaitForRow(std::string_view /*start*/,
                                              std::size_t /*count*/) const {
  return testing::AssertionFailure() << "no libvterm in this build";
}
