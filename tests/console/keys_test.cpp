#include "console/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "row_name.h"

namespace {

// A key as the decoder gives it, with the bytes it takes.
struct Scanned {
  Key key;
  std::size_t length;
  friend bool operator==(const Scanned&, const Scanned&) = default;
};

void PrintTo(const Scanned& scanned, std::ostream* os) {
  if (scanned.key.kind == KeyKind::Byte) {
    *os << "byte " << static_cast<int>(scanned.key.byte);
  } else if (scanned.key.kind == KeyKind::CursorReport) {
    *os << "cursor at column " << scanned.key.column << ", " << scanned.length << " bytes";
  } else if (scanned.key.kind == KeyKind::StatusReport) {
    *os << "status report, " << scanned.length << " bytes";
  } else {
    *os << "ignored, " << scanned.length << " bytes";
  }
}

constexpr Scanned Byte(std::uint8_t byte) {
  return {{KeyKind::Byte, byte}, 1};
}
constexpr Scanned Ignored(std::size_t length) {
  return {{KeyKind::Ignored, 0}, length};
}
constexpr Scanned Report(std::uint16_t column, std::size_t length) {
  return {{KeyKind::CursorReport, 0, column}, length};
}
constexpr Scanned StatusReport{{KeyKind::StatusReport, 0}, 4};

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every key in `bytes` once all of them have arrived and nothing more comes.
std::vector<Scanned> KeysOf(const std::string& bytes) {
  std::vector<Scanned> keys;
  std::span<const std::uint8_t> rest = Bytes(bytes);
  while (!rest.empty()) {
    const KeyScan scan = ScanKey(rest, EscapeWaitMs);
    EXPECT_TRUE(scan.complete);
    EXPECT_GE(scan.consumed, 1U);
    keys.push_back({scan.key, scan.consumed});
    rest = rest.subspan(scan.consumed);
  }
  return keys;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<Scanned> keys;
};

class KeyDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesTheKeysOfTheBytes) {
  EXPECT_EQ(KeysOf(GetParam().bytes), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, KeyDecoding,
    testing::Values(
        DecodeCase{"Letters", "aZ", {Byte('a'), Byte('Z')}}, DecodeCase{"Enter", "\r", {Byte(13)}},
        DecodeCase{"LineFeedStaysLineFeed", "\n", {Byte(10)}},
        DecodeCase{"DeleteIsBackspace", "\x7f\b", {Byte(8), Byte(8)}},
        DecodeCase{"InterruptKeyIsAByte", "\x03", {Byte(3)}},
        DecodeCase{"NullByteIsAByte", std::string(1, '\0'), {Byte(0)}},
        DecodeCase{"HighBytes", "\xe1\xff", {Byte(0xE1), Byte(0xFF)}},
        DecodeCase{"CursorKeys",
                   "\x1b[A\x1b[B\x1b[D\x1b[C",
                   {Ignored(3), Ignored(3), Ignored(3), Ignored(3)}},
        DecodeCase{"HomeEnd",
                   "\x1b[H\x1b[F\x1b[1~\x1b[4~",
                   {Ignored(3), Ignored(3), Ignored(4), Ignored(4)}},
        DecodeCase{"ApplicationCursorKeys", "\x1bOA\x1bOH", {Ignored(3), Ignored(3)}},
        DecodeCase{"FunctionKeys", "\x1bOP\x1b[15~\x1b[24~", {Ignored(3), Ignored(5), Ignored(5)}},
        DecodeCase{"ForwardDelete", "\x1b[3~", {Ignored(4)}},
        DecodeCase{"ModifiedArrow", "\x1b[1;5C", {Ignored(6)}},
        DecodeCase{"UnknownCsi", "\x1b[200~x", {Ignored(6), Byte('x')}},
        DecodeCase{"CsiWithIntermediate", "\x1b[2 q", {Ignored(5)}},
        // Escape does nothing, so a letter typed right after it is kept.
        DecodeCase{"EscapeThenLetter", "\x1bx", {Byte(27), Byte('x')}},
        DecodeCase{"EscapeThenSpace", "\x1b ", {Byte(27), Byte(' ')}},
        DecodeCase{"LoneEscape", "\x1b", {Byte(27)}},
        DecodeCase{"EscapeBeforeEscapeSequence", "\x1b\x1b[A", {Byte(27), Ignored(3)}},
        DecodeCase{"EscapeBeforeEnter", "\x1b\r", {Byte(27), Byte(13)}},
        DecodeCase{"EnterBreaksASequence", "\x1b[1\r", {Ignored(3), Byte(13)}},
        DecodeCase{"Ss3BrokenByEnter", "\x1bO\r", {Ignored(2), Byte(13)}},
        DecodeCase{"UnfinishedSequenceIsCutOff", "\x1b[1;", {Ignored(4)}},
        // The terminal's answers to where its cursor is, in their plain form
        // and in DEC's private one, and to the status report; anything else
        // ending in R or n is a key like any.
        DecodeCase{"CursorReport", "\x1b[12;7R", {Report(7, 7)}},
        DecodeCase{"PrivateCursorReport", "\x1b[?12;7R", {Report(7, 8)}},
        DecodeCase{"ShiftF3HasTheShapeOfAReport", "\x1b[1;2R", {Report(2, 6)}},
        DecodeCase{"ReportOfAHugeColumn", "\x1b[1;99999R", {Report(0xFFFF, 10)}},
        DecodeCase{"NotReports",
                   "\x1b[12R\x1b[;7R\x1b[1;2;3R\x1b[1;2 R\x1b[1;2r",
                   {Ignored(5), Ignored(5), Ignored(8), Ignored(7), Ignored(6)}},
        DecodeCase{"StatusReport", "\x1b[0n", {StatusReport}},
        DecodeCase{"NotStatusReports",
                   "\x1b[n\x1b[3n\x1b[00n\x1b[?0n\x1b[0 n",
                   {Ignored(3), Ignored(4), Ignored(5), Ignored(5), Ignored(5)}},
        // However long its parameters, a sequence is one key, and
        // nothing of it is typed.
        DecodeCase{"LongParametersAreOneKey",
                   "\x1b[150~\x1b[4294967320~\x1b[0000000000024~",
                   {Ignored(6), Ignored(13), Ignored(16)}}),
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
                         testing::Values("\x1b[2 q", "\x1b[15;2~", "\x1b[1;5C", "\x1bOP",
                                         "\x1b[?12;7R", "\x1b[0n"));

struct AnswerBeginningCase {
  const char* name;
  std::string bytes;
  bool mayBecomeAnAnswer;
};

class AnswerBeginning : public testing::TestWithParam<AnswerBeginningCase> {};

// While an answer is due, bytes that may still grow into one are waited for
// as long as the answer may take, and no longer than a key's sequence
// otherwise.
TEST_P(AnswerBeginning, IsToldFromTheBeginningOfAKey) {
  EXPECT_EQ(MayBecomeAnAnswer(Bytes(GetParam().bytes)), GetParam().mayBecomeAnAnswer);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerBeginning,
    testing::Values(AnswerBeginningCase{"Escape", "\x1b", true},
                    AnswerBeginningCase{"ControlSequenceIntroducer", "\x1b[", true},
                    AnswerBeginningCase{"APrivateReport", "\x1b[?12;", true},
                    AnswerBeginningCase{"AReportsColumn", "\x1b[12;7", true},
                    AnswerBeginningCase{"TheStatusReport", "\x1b[0", true},
                    AnswerBeginningCase{"ACursorKeysIntroducer", "\x1bO", false},
                    AnswerBeginningCase{"AnIntermediate", "\x1b[2 ", false},
                    AnswerBeginningCase{"AKeysFinal", "\x1b[1~", false},
                    AnswerBeginningCase{"ALetter", "a", false},
                    AnswerBeginningCase{"Nothing", "", false}),
    RowName());

}  // namespace
