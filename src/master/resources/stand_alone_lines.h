#pragma once

// What the new stand-alone material, machine, transport and loading lines share, whether they start empty,
// from the user's choice in a base or from a record of the reference database, and what a material chosen
// for a line under a rate leaves with the rate.

#include <cstdint>

class CExpenseMaster;
struct IFormLine;
struct EXP_MATERIAL2;
struct BASE_TRANSPORT;
struct BASE_LOADUNLOAD;
struct BASE_MATERIAL;

/// Gives the line a type-5 record whose only block is a copy of `record`; throws when the line refuses it.
void SetResourceRecord(IFormLine* line, void* record, int32_t size);
/// The base code, the second database text (the base's name of the item) and the record of a transport
/// line, or of a loading or unloading line, from a price-base record.
void TakeChosenTransport(IFormLine* line, const BASE_TRANSPORT& chosen, EXP_MATERIAL2& transport);
void TakeChosenLoading(IFormLine* line, const BASE_LOADUNLOAD& chosen, bool loading, EXP_MATERIAL2& target);
/// A transport line has no norm of its own and the transport status.
void SetTransportDefaults(EXP_MATERIAL2& transport);
/// The host line bits of a new loading line, resp. unloading line, by the LoadUnloadDefault option.
int32_t LoadUnloadBits(const CExpenseMaster& master, bool loading);
/// The hidden resource of the rate that a material chosen in a base for a line under it leaves: the entry's
/// id, the material's code and base, and the base's name.
void StoreHiddenMaterial(CExpenseMaster& master, int32_t rateId, int32_t entryId,
                         const BASE_MATERIAL& chosen);
