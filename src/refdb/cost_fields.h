#pragma once

// What each cost record carries of an exchange object: one table per record, read when a found resource is
// written into the record and when the record describes a resource to store.

#include "refdb/cost_records.h"
#include "refdb/exchange_objects.h"
#include "refdb/resource_operations.h"

namespace QVEXP {

/// Writes the resource's numbers, id and texts into the record. A text that the resource cannot give throws
/// its failure. The base code is the caller's.
template <class Record>
void WriteCostFields(Record& record, IQVExpObject& resource);

/// The record's numbers and texts, into a description of the resource.
template <class Record>
void DescribeCostFields(CExchangeValues& values, const Record& record);

// The objects that carry a query to the server. The unit goes along only with CostFlag::SendUnit. Material
// and labour queries name the rate that owns the resource.
ComPtr<CInputResource> MakeInputMaterial(const BASE_MATERIAL& material, int flags);
ComPtr<CInputResource> MakeInputMachine(const BASE_MACHINE& machine, int flags);
ComPtr<CInputResource> MakeInputLabour(const RESOURCE_COST& labour, int flags);
ComPtr<CInputResource> MakeInputTransport(const BASE_TRANSPORT& transport, int flags);
ComPtr<CInputResource> MakeInputLoadUnload(const BASE_LOADUNLOAD& loading, int flags);

} // namespace QVEXP
