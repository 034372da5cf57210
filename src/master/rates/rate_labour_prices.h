#pragma once

// The labour prices of a rate line, kept in the master's labour price cache.

struct IFormLine;
class CExpenseMaster;

/// Keeps the labour prices of a rate's labour entries in the master's labour price cache where it has none
/// for their code and grade.
void ApplyLineResourceMarks(CExpenseMaster& master, IFormLine* line);
