#pragma once

// Lines made from the records of the reference database's positions buffer.

#include <string>

struct IQVExpObject;

/// The code of the base that holds the record; empty when the record names none. Throws the base's failure.
std::wstring RecordBaseCode(IQVExpObject& record);
