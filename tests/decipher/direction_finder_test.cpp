#include "decipher/direction_finder.h"

#include <gtest/gtest.h>

#include <string>

#include "input/word_table.h"
#include "pipeline.h"
#include "room_text.h"
#include "row_name.h"

namespace {

// A plain description that passes every crib rule and names no direction.
const std::string& Room = RoomOpening;
const std::string Passage = "A jarat fele vezet.\n";

struct DirectionCase {
  const char* name;
  std::string words;  // a line of its own before the passage's line
  std::string direction;
};

class DirectionOf : public testing::TestWithParam<DirectionCase> {};

TEST_P(DirectionOf, TheHighestRuleThatMatchesWins) {
  EXPECT_EQ(Decipher(Room + GetParam().words + "\n" + Passage), GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, DirectionOf,
    testing::Values(DirectionCase{"NoDirectionWord", "", "nincs"}, DirectionCase{"Le", "le", "le"},
                    DirectionCase{"LeThenKelet", "le kelet", "kelet"},
                    DirectionCase{"KeletThenLe", "kelet le", "kelet"},
                    DirectionCase{"EszakBeforeKelet", "eszak kelet", "eszak"},
                    DirectionCase{"KiBeLeKelet", "ki be le kelet", "kelet"},
                    DirectionCase{"FelKelet", "fel kelet", "kelet"},
                    DirectionCase{"DelkeletEszakKelet", "delkelet eszak kelet", "delkelet"},
                    DirectionCase{"AnyWordOfTheLengthAndLetters", "kerek", "kelet"},
                    DirectionCase{"KerekAndKelet", "kerek kelet", "kelet"},
                    DirectionCase{"ThirdByteNeverLooked", "ke7et", "kelet"},
                    DirectionCase{"PeriodAfterNyugatAndLe", "nyugat. le.", "nincs"},
                    DirectionCase{"TabAtLineEnd", "kelet\t", "nincs"},
                    DirectionCase{"CapitalKelet", "Kelet", "nincs"},
                    DirectionCase{"TwiceTheSameWord", "nyugat nyugat", "nyugat"},
                    DirectionCase{"Vissza", "vissza", "vissza"},
                    DirectionCase{"Jobbra", "balra jobbra elore", "jobbra"},
                    DirectionCase{"Delnyugat", "del delnyugat", "delnyugat"},
                    DirectionCase{"Eszaknyugat", "eszakkelet eszaknyugat", "eszaknyugat"},
                    // "kelet." also fits the "vezet." rule, which records l as 'z'.
                    DirectionCase{"KeletPeriodSpoilsLe", "kelet. le", "nincs"}),
    RowName());

TEST(DirectionOf, AWordInTheFiftiethSlotCounts) {
  // Without its direction word the room is one word short of RoomWordCount,
  // so the fillers take the slots from there to the one before the last.
  std::string text = Room + Passage;
  for (int slot = RoomWordCount; slot < WordSlotCount; ++slot) text += "x ";
  EXPECT_EQ(Decipher(text + "nyugat"), "nyugat");
  EXPECT_EQ(Decipher(text + "x nyugat"), "tul sok szo.");
}

}  // namespace
