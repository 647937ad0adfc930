/*
 * Writes the banner shown at start and the verdict line at the end through the console output,
 * switching to red for one word each time and back to light gray.
 */
#include "app/banner.h"

#include "console/output.h"
#include "decipher/direction_finder.h"

void ShowBanner() {
  WriteText("kamra rejtjeltoro");
  LineBreak();
  WriteText("compiled on 0107");
  LineBreak();
  WriteText("by ");
  SetColour(Colour::Red);
  WriteText("Vandor");
  LineBreak();
  SetColour(Colour::LightGray);
  WriteText("Tarnok@KodosBirodalom");
  LineBreak();
  LineBreak();
}

// Reads Direction, which EndRun shows only after RunStages has called FindDirection.
void ShowVerdict() {
  WriteText("helyes irany : ");
  SetColour(Colour::Red);
  WriteText(Direction);
  SetColour(Colour::LightGray);
  WriteText(".");
  LineBreak();
}
