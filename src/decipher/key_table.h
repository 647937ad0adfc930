// The substitution key: for each cipher character, the plain character it
// stands for, or the null character while nothing is known. Only these
// routines read or write it.
#pragma once

void ClearKey();

// Records that `cipher` stands for `plain`, replacing what it held. A cipher
// byte that has no entry (digits, other punctuation, control and high bytes)
// is ignored.
void SetKey(char cipher, char plain);

// True exactly when the entry of `cipher` holds `plain`; false for a cipher
// byte that has no entry.
bool KeyIs(char cipher, char plain);
