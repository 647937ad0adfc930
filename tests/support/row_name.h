// The rows of a parameterised test, named by their `name` member: in the
// test's full name, through RowName, and in GoogleTest's messages, which
// print a row by PrintTo instead of dumping its bytes.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

namespace row_name {

template <typename Row>
concept Named = requires(const Row& row) {
  {std::string_view(row.name)};
};

template <Named Row>
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

}  // namespace row_name

// GoogleTest finds PrintTo only in the row's own namespace. Most rows are
// declared in their file's unnamed namespace, which is this one, so every
// file that includes the header has it there; rows of a shared header are
// in the global namespace.
namespace {
using row_name::PrintTo;
}  // namespace
using row_name::PrintTo;

// The name generator for INSTANTIATE_TEST_SUITE_P: `RowName()`.
struct RowName {
  template <row_name::Named Row>
  std::string operator()(const testing::TestParamInfo<Row>& info) const {
    return std::string(info.param.name);
  }
};
