#pragma once

// The facade's operations on the bases themselves. Call them through QVEXP::GetWrapper().

#include "host/reference_server.h"
#include "refdb/base_records.h"

#include <string>
#include <string_view>

/// The `type` of GetBaseModels: which kinds of bases, and whether only those of the second model.
namespace BaseModelType {
enum : int
{
    PricesAndIndices = 0,
    Prices = 1,
    Indices = 2,
    PricesAndIndicesOfModel2 = 3,
    PricesOfModel2 = 4,
    IndicesOfModel2 = 5,
    Nothing = 6,
    Indices7 = 7,
    Indices8 = 8,
    Rates = 9,
    RatesOfModel2 = 10,
};
} // namespace BaseModelType

namespace QVEXP {

/// The mode in which GetSelectionMat reads the setting; any other mode is stored as its value.
inline constexpr int kReadSelectionMat = 2;

/// Fills the request for the base of its code. A code of the old form, with fewer than nine fields between
/// "-", is matched against the bases' old codes; among several matches the user chooses. Never throws.
int GetBaseInfo(FACADE_REQUEST* request);

/// The bases of a BaseModelType, grouped by name. Hold the result in CBaseModelGroups.
int GetBaseModels(BASE_MODEL_GROUP** groups, int type);

/// The years of the indirect-cost bases, by group. The caller frees each `pYears`, then the array.
int GetBaseTree(BASE_YEAR_GROUP** groups);

/// The distinct codes of the technical-part bases, ascending; with `typeFilter` only those of digests.
int GetTechPartBases(BASE_CODE_ENTRY** codes, int typeFilter);

/// The server's two lists for the query; answers the length of the first. An empty list leaves its out
/// untouched, and `second` may be null. Throws ECOMError when there is no server.
int GetBaseList(const BASE_QUERY* query, IEnumString* columns, BASE_CODE_ENTRY** first,
                BASE_CODE_ENTRY** second);

/// Both texts of the current base of a BaseKind are the caller's to free.
int GetCurrentBase(int kind, wchar_t** name, wchar_t** code);

/// Bit 0 of the current rate base's flags. Throws ECOMError when there is no server.
int GetCurrentRateBaseMode();

int SetCurrentRateBase(const wchar_t* code, int byCode);
int SetCurrentResourceBase(int, int, int, int, int, const wchar_t* code);

/// 0 without a server.
WORD GetServerVersion();

/// Reads or stores whether the user wants to select among materials; see kReadSelectionMat.
int GetSelectionMat(int mode);

// These only forward to the server.
int InvokeServerMethod7();
void InvokeServerMethod8Mode0();
int InvokeServerMethod8Mode3();
int InvokeServerMethods4And3(int a, IUnknown* b, int c, int d, int e);

/// The field of that index of a text split at each "-"; empty when there are fewer.
std::wstring SplitDashField(std::wstring_view text, size_t index);

} // namespace QVEXP
