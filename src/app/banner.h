// The program's own lines: the banner at start and the verdict at the end.
#pragma once

void ShowBanner();

// "helyes irany : " and the direction found, in red, and a period.
void ShowVerdict();
