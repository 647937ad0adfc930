// kamra: reads an enciphered room description, breaks its substitution with
// the words known to stand in it, and names the direction of the passage.

#include "app/banner.h"
#include "app/options.h"
#include "console/messages.h"
#include "console/output.h"
#include "console/terminal.h"
#include "decipher/crib_solver.h"
#include "decipher/direction_finder.h"
#include "input/description_reader.h"

// Arguments other than --help and --version are ignored: the program has
// nothing to configure.
int main(int argc, char** argv) {
  AnswerOptions(argc, argv);
  StartConsole();
  ResetRendition();
  ClearScreen();
  ShowBanner();
  AskFileName();
  // Joins, normalises and splits the file into the word table as it reads it.
  ReadDescription();
  ApplyCribRules();
  FindDirection();
  ShowVerdict();
  WaitForEnter();
  EndProgram();
}
