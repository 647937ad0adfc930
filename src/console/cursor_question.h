// The program's question to the terminal of where its cursor is, in one
// place: the asking; the questions whose answers are due, the terminal's
// round trip and its silence; the bounded wait for an answer; and the
// reading of the answers still due on every way out of single-key mode, so
// that the shell is never handed one.
//
// The question is where the cursor is (ESC [ 6 n), then, with the cursor
// saved, moved to the right margin and put back (ESC 7, ESC [ 999 C, ESC 8),
// where the margin is, which tells the terminal's own width; and last the
// status report (ESC [ 5 n), which fences them. A terminal that answers the
// first answers all three, in order: CSI row ; column R twice, then CSI 0 n.
// No key sends CSI 0 n, so the two cursor reports right before it are the
// answer, and any other report, such as xterm's Shift-F3 (CSI 1 ; 2 R), is a
// key. The answers are read by the key loop's one decoder (keys.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/keys.h"

// What the terminal told of its cursor: its column, from 0, and the
// terminal's width, which may be ahead of the width the window reports;
// none where it told nothing in time, or could not be asked.
struct CursorAnswer {
  std::optional<std::size_t> column{};
  std::optional<std::size_t> columns{};
  friend bool operator==(const CursorAnswer&, const CursorAnswer&) = default;
};

// An answer stays due this long after its question, however long the line
// waited for it: over ssh from the other side of the world a round trip
// takes up to two seconds, and the terminal's own time comes on top. A
// terminal whose answer has not come by then is silent: it is not asked
// again, and not waited for on the way out.
inline constexpr std::int64_t AnswerBoundMs = 3000;

// How long the line waits for an answer before it draws without one, while
// the terminal's round trip is not known: twice what the bytes of one key
// may take over the same link, since the question goes out and the answer
// comes back. Once an answer has come, early or late, the wait is twice the
// longest round trip seen, within the bound.
inline constexpr std::int64_t FirstAnswerWaitMs = 2 * EscapeWaitMs;

// Whether the terminal may be asked now: it can answer (Console.cursorReports),
// it has not been silent, single-key mode is on and the program is in the
// foreground.
bool CursorCanBeAsked();

// Asks where the cursor is, where it can be asked, and waits for the answer
// as long as the terminal's round trip says, writing nothing meanwhile. Keys
// and events that come first are kept, in order, for the line. None when the
// window changed before the answer came: it would describe neither width.
std::optional<CursorAnswer> AskWhereTheCursorIs();

struct KeyReader;
// The same wait on any key loop, until `deadlineMs` on its clock, for the
// newest question noted.
std::optional<CursorAnswer> AwaitCursorAnswer(KeyReader& reader, std::int64_t deadlineMs);

// What one more arrival from the key loop is to the question: `key` is the
// arrival's key, or null for an event on the screen.
struct AnswerSorting {
  bool reportWasAKey = false;            // the report held back before it was a key after all
  bool taken = false;                    // part of an answer, which the line never sees
  std::optional<CursorAnswer> answer{};  // whole: the answer to the newest question
};
AnswerSorting SortAnswer(const Key* key, std::int64_t nowMs);

// How much longer an answer is due, for the key loop, which reads one whole
// however its bytes are spread; 0 where none is.
std::int64_t AnswerTimeLeft(std::int64_t nowMs);

// A question noted at `nowMs`, before it is written, so that a handler that
// runs in between waits for its answer; and the questions not answered yet.
void NoteQuestion(std::int64_t nowMs);
std::size_t QuestionsDue();
// Whether the terminal is known not to answer.
bool TerminalIsSilent();
// Forgets every question, the round trip and the silence, as at the start.
void ForgetQuestions();

// Reads the answers still due before single-key mode is left, so that the
// shell is never handed one as if typed: until their bound, with the key
// loop's decoder, and no further than the last answer due. Not from the
// background, where a read would stop the program. At a stop (`keep`) the
// bytes are kept for the key loop, which finds the answers among them; on
// the way out they go. Only async-signal-safe calls.
void ReadAnswersStillDue(bool keep);
