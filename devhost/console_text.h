#pragma once

// What the programs print: UTF-8, whatever the code page of the console or of the system, so that the
// estimate's Russian texts read on the terminal that runs them.

#include "common/text.h"

#include <cstdio>
#include <string>

namespace devhost {

/// Lets standard output and standard error end their lines with a line feed alone, as the terminal under
/// Wine and the files that it writes into expect, rather than with the carriage return of a console.
void EndLinesWithLineFeeds();

/// Writes the text and a line break.
void PrintUtf8Line(WideView text, FILE* to = stdout);

} // namespace devhost
