#pragma once

// The facade's operations on resources. Call them through QVEXP::GetWrapper(). One that answers 0 has left
// its record as it was.

#include "host/base_position.h"
#include "host/reference_server.h"
#include "refdb/cost_records.h"

#include <string>

/// A resource as a question about its unit describes it.
struct RESOURCE_TEXTS
{
    std::string code;
    std::string name;
    std::string unit;
};

/// What AskRecalcQuantity asks before it turns to the server.
namespace UnitQuestion {
enum : int
{
    Standard = 0,
    None = 1,
    Given = 2,
};
} // namespace UnitQuestion

namespace RecalcQuantityResult {
enum : int
{
    NotNeeded = 0, ///< Or a failure.
    Converted = 1,
    Refused = 2,
};
} // namespace RecalcQuantityResult

namespace QVEXP {

/// The flag of the storing operations: without the base that is named, use another price base.
inline constexpr int kStoreInAnyBase = 0x01;

// Lookups by code in the record's base. `count` is required and zeroed by the caller: above 1, the record
// holds the server's pick of several costs. `out` goes to the server and may be null.

int FindMaterialCostEx(BASE_MATERIAL* material, int flags, int* count, void* out);
int FindMachineCostEx(BASE_MACHINE* machine, int flags, int* count, void* out);
int FindLabourCostEx(RESOURCE_COST* labour, int flags, int* count, void* out);
int FindTransportCostEx(BASE_TRANSPORT* transport, int flags, int* count, void* out);
int FindLoadUnloadCostEx(BASE_LOADUNLOAD* loading, int flags, int* count, void* out);

/// With AskUnit, and LetUserSelect as the user's setting says. The other plain forms pass no flags.
int FindMaterialCost(BASE_MATERIAL* material);
int FindMachineCost(BASE_MACHINE* machine);
int FindLabourCost(RESOURCE_COST* labour);
int FindTransportCost(BASE_TRANSPORT* transport);
int FindLoadUnloadCost(BASE_LOADUNLOAD* loading);
int FindLabourCostByGrade(RESOURCE_COST* labour);

// The resource at a base position. A material, machine or labour of a rate base is mapped into the price
// base that the record names (for labour: that the position names).

int ChooseMaterial(const BASE_POSITION* position, BASE_MATERIAL* material);
int ChooseMachine(const BASE_POSITION* position, BASE_MACHINE* machine);
int ChooseLabour(const BASE_POSITION* position, BASE_LABOUR* labour);
int ChooseTransport(const BASE_POSITION* position, BASE_TRANSPORT* transport);
int ChooseLoadUnload(const BASE_POSITION* position, BASE_LOADUNLOAD* loading);

/// ChooseMaterial, followed by the question about the unit.
int AskRecalcQuantity2(const BASE_POSITION* position, BASE_MATERIAL* material);

// The user picks a replacement in the record's base, or else in the current price base. The plain forms
// pass AskUnit, which only the material picker heeds.

int ReplaceMaterialEx(BASE_MATERIAL* material, int flags);
int ReplaceMachineEx(BASE_MACHINE* machine, int flags);
int ReplaceTransportEx(BASE_TRANSPORT* transport, int flags);
int ReplaceLoadUnloadEx(BASE_LOADUNLOAD* loading, int flags);
int ReplaceMaterial(BASE_MATERIAL* material);
int ReplaceMachine(BASE_MACHINE* machine);
int ReplaceTransport(BASE_TRANSPORT* transport);
int ReplaceLoadUnload(BASE_LOADUNLOAD* loading);
int ChooseLabourInBase(RESOURCE_COST* labour, int flags);

/// Converts a quantity when the two units differ, be it only in case. `mode` is a UnitQuestion, `question`
/// must not be null. Answers a RecalcQuantityResult.
int AskRecalcQuantity(const RESOURCE_TEXTS* before, const RESOURCE_TEXTS* after, double* quantity,
                      const char* question, int mode);

int QueryMaterialPrices(MATERIAL_PRICE_QUERY* query);

// Storing in the record's base (empty code: in the current price base).
int PutMaterialToBase(const BASE_MATERIAL* material, int flags);
int PutMachineToBase(const BASE_MACHINE* machine, int flags);
int PutTextToResourceBase(const LABOUR_LIST* labour);

// Storing lists, each of which may be null, in the base with that code.
int PutResourceToBase(const BASE_MATERIAL* materials, int materialCount, const BASE_MACHINE* machines,
                      int machineCount, const LABOUR_LIST* labour, int flags, const char* baseCode);
int PutResourceToBaseEx(const BASE_MATERIAL* materials, int materialCount, const BASE_MACHINE* machines,
                        int machineCount, const LABOUR_LIST* labour, const BASE_LOADUNLOAD* loadings,
                        int loadingCount, const BASE_TRANSPORT* transports, int transportCount, int flags,
                        const char* baseCode, int mode);

} // namespace QVEXP
