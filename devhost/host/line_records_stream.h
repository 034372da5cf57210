#pragma once

// What a host line keeps of its data when it writes itself: its record with the resources or blocks it
// owns, its extra data, its coefficient lists and its additional data. Each reader takes back exactly what
// its writer wrote, and throws ECOMError (E_FAIL) where the bytes cannot hold it.

#include "common/extended_data.h"
#include "host/expense_factor.h"
#include "host/line_extra_data.h"
#include "platform/com_ptr.h"
#include "platform/guid.h"

#include <unknwn.h>

#include <map>
#include <memory>
#include <vector>

namespace devhost {

class LineWriter;
class LineReader;

void WriteRecord(LineWriter& out, const _EXTENDED_DATA* record);
ExtendedDataPtr ReadRecord(LineReader& in);

void WriteExtraData(LineWriter& out, const LINE_EXTRA_DATA* extra);
std::unique_ptr<LINE_EXTRA_DATA> ReadExtraData(LineReader& in);

void WriteFactors(LineWriter& out, const std::vector<EXPENSE_FACTOR>& factors);
std::vector<EXPENSE_FACTOR> ReadFactors(LineReader& in);

using AdditionalData = std::map<GUID, ComPtr<IUnknown>, GuidLess>;
/// Each item that stores itself (IPersistStream) under its class id; the others are the host's alone and
/// are not kept.
void WriteAdditionalData(LineWriter& out, const AdditionalData& items);
/// An item whose class cannot be made, or that refuses its data, is left out.
AdditionalData ReadAdditionalData(LineReader& in);

} // namespace devhost
