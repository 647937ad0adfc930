// kamra: reads an enciphered room description, breaks its substitution with
// the words known to stand in it, and names the direction of the passage.

#include "app/banner.h"
#include "app/flow.h"
#include "app/options.h"
#include "console/output.h"
#include "console/terminal.h"

// Arguments other than --help and --version are ignored: the program has
// nothing to configure.
int main(int argc, char** argv) {
  AnswerOptions(argc, argv);
  StartConsole();
  ResetRendition();
  ClearScreen();
  ShowBanner();
  EndRun(RunStages());
}
