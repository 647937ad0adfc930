#include "console/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "row_name.h"

namespace {

constexpr Key Byte(std::uint8_t code) {
  return {KeyKind::Byte, code};
}
constexpr Key Special(std::uint8_t code) {
  return {KeyKind::Special, code};
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every key in `bytes` once all of them have arrived and nothing more comes.
std::vector<Key> KeysOf(const std::string& bytes) {
  std::vector<Key> keys;
  std::span<const std::uint8_t> rest = Bytes(bytes);
  while (!rest.empty()) {
    const KeyScan scan = ScanKey(rest, EscapeWaitMs);
    EXPECT_TRUE(scan.complete);
    EXPECT_GE(scan.consumed, 1U);
    keys.push_back(scan.key);
    rest = rest.subspan(scan.consumed);
  }
  return keys;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

class KeyDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesTheKeysOfTheBytes) {
  EXPECT_EQ(KeysOf(GetParam().bytes), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, KeyDecoding,
    testing::Values(DecodeCase{"Letters", "aZ", {Byte('a'), Byte('Z')}},
                    DecodeCase{"Enter", "\r", {Byte(13)}},
                    DecodeCase{"LineFeedStaysLineFeed", "\n", {Byte(10)}},
                    DecodeCase{"DeleteIsBackspace", "\x7f\b", {Byte(8), Byte(8)}},
                    DecodeCase{"InterruptKeyIsAByte", "\x03", {Byte(3)}},
                    DecodeCase{"NullByteIsAByte", std::string(1, '\0'), {Byte(0)}},
                    DecodeCase{"HighBytes", "\xe1\xff", {Byte(0xE1), Byte(0xFF)}},
                    DecodeCase{"CursorKeys",
                               "\x1b[A\x1b[B\x1b[D\x1b[C",
                               {Special(72), Special(80), Special(75), Special(77)}},
                    DecodeCase{"HomeEnd",
                               "\x1b[H\x1b[F\x1b[1~\x1b[4~",
                               {Special(71), Special(79), Special(71), Special(79)}},
                    DecodeCase{"ApplicationCursorKeys", "\x1bOA\x1bOH", {Special(72), Special(71)}},
                    DecodeCase{"FunctionKeys",
                               "\x1bOP\x1b[15~\x1b[24~",
                               {Special(59), Special(63), Special(134)}},
                    DecodeCase{"ForwardDelete", "\x1b[3~", {Special(83)}},
                    DecodeCase{"ModifiedArrow", "\x1b[1;5C", {Special(77)}},
                    DecodeCase{"UnknownCsi", "\x1b[200~x", {Special(0), Byte('x')}},
                    DecodeCase{"CsiWithIntermediate", "\x1b[2 q", {Special(0)}},
                    // Escape does nothing, so a letter typed right after it is kept.
                    DecodeCase{"EscapeThenLetter", "\x1bx", {Byte(27), Byte('x')}},
                    DecodeCase{"EscapeThenSpace", "\x1b ", {Byte(27), Byte(' ')}},
                    DecodeCase{"LoneEscape", "\x1b", {Byte(27)}},
                    DecodeCase{"EscapeBeforeEscapeSequence", "\x1b\x1b[A", {Byte(27), Special(72)}},
                    DecodeCase{"EscapeBeforeEnter", "\x1b\r", {Byte(27), Byte(13)}},
                    DecodeCase{"EnterBreaksASequence", "\x1b[1\r", {Special(0), Byte(13)}},
                    DecodeCase{"Ss3BrokenByEnter", "\x1bO\r", {Special(0), Byte(13)}},
                    DecodeCase{"UnfinishedSequenceIsCutOff", "\x1b[1;", {Special(0)}},
                    // A number is the whole run of digits: one that begins like a
                    // key's number names no key, however long it is, and one past
                    // the range of an int does not wrap around into a key's
                    // (4294967320 is 2^32 + 24, and 24 is F12).
                    DecodeCase{"LongNumbersNameNoKey",
                               "\x1b[150~\x1b[230~\x1b[2400~\x1b[4294967320~",
                               {Special(0), Special(0), Special(0), Special(0)}},
                    DecodeCase{"LeadingZerosAreTheSameNumber",
                               "\x1b[0000000000024~\x1b[03~",
                               {Special(134), Special(83)}}),
    RowName());

struct WaitCase {
  std::string bytes;
  std::int64_t msSinceLastByte;
  bool complete;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.bytes) << " after " << c.msSinceLastByte << " ms";
}

class EscapeWaiting : public testing::TestWithParam<WaitCase> {};

// The decoder waits for the rest of a sequence only until EscapeWaitMs has
// passed since its last byte.
TEST_P(EscapeWaiting, DecidesByTheTimeSinceTheLastByte) {
  const WaitCase& c = GetParam();
  EXPECT_EQ(ScanKey(Bytes(c.bytes), c.msSinceLastByte).complete, c.complete);
}

INSTANTIATE_TEST_SUITE_P(Timing, EscapeWaiting,
                         testing::Values(WaitCase{"", 1000, false}, WaitCase{"\x1b", 0, false},
                                         WaitCase{"\x1b", EscapeWaitMs - 1, false},
                                         WaitCase{"\x1b", EscapeWaitMs, true},
                                         // A slow link: the bytes of one key 200 ms apart.
                                         WaitCase{"\x1b[", 200, false},
                                         WaitCase{"\x1b[1;5", EscapeWaitMs - 1, false},
                                         WaitCase{"\x1bO", 0, false}, WaitCase{"\x1b[A", 0, true},
                                         WaitCase{"a", 0, true}));

// The decoder sees only the bytes that have arrived, even when the rest of the
// sequence already lies behind them in memory: each beginning of a sequence
// waits for more, and once its wait is over it is cut off inside itself.
class ArrivedBytes : public testing::TestWithParam<std::string> {};

TEST_P(ArrivedBytes, AreAllTheDecoderReads) {
  const std::string& sequence = GetParam();
  for (std::size_t arrived = 1; arrived < sequence.size(); ++arrived) {
    const std::span<const std::uint8_t> pending = Bytes(sequence).first(arrived);
    EXPECT_FALSE(ScanKey(pending, 0).complete) << arrived << " bytes";
    const KeyScan cut = ScanKey(pending, EscapeWaitMs);
    EXPECT_TRUE(cut.complete) << arrived << " bytes";
    EXPECT_LE(cut.consumed, arrived) << arrived << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, ArrivedBytes,
                         testing::Values("\x1b[2 q", "\x1b[15;2~", "\x1b[1;5C", "\x1bOP"));

}  // namespace
