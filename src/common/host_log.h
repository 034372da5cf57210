#pragma once

// Postings to the host's message log. Each creates the log object anew, and is dropped when there is none.

#include "common/text.h"
#include "host/message_log.h"
#include "platform/task_memory.h"

void ReportToHostLog(WideView text, int kind);
void ReportToHostLogA(AnsiView text, int kind);
void ReportToHostLogEx(WideView text, int kind);

void SendHostLogCode(int code);

/// One of the codes, chosen at random.
using CodeList = CountedArray<int>;
void SendRandomHostLogCode(const CodeList* codes);
void SendHostLogCodeEither(int first, int second);
