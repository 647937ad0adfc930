// The rows of every table are named and printed by their `name` member
// alone: GoogleTest must find that PrintTo for rows declared in a file's
// unnamed namespace and in a shared header, or its messages dump their bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue.h"
#include "row_name.h"

namespace {

struct NamedByPointer {
  const char* name;
  int value;
};

struct NamedByString {
  std::string name;
  std::vector<int> values;
};

TEST(RowName, NamesTheTestAfterTheRow) {
  EXPECT_EQ(RowName()(testing::TestParamInfo<NamedByPointer>({"Pointer", 1}, 0)), "Pointer");
  EXPECT_EQ(RowName()(testing::TestParamInfo<NamedByString>({"String", {1}}, 0)), "String");
}

TEST(RowName, IsAllThatAMessageShowsOfTheRow) {
  EXPECT_EQ(testing::PrintToString(NamedByPointer{"Pointer", 1}), "Pointer");
  EXPECT_EQ(testing::PrintToString(NamedByString{"String", {1}}), "String");
  EXPECT_EQ(testing::PrintToString(DescriptionCase{"Shared", "contents", "output"}), "Shared");
}

}  // namespace
