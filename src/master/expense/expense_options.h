#pragma once

// The options of an expense master that live in fields rather than in master properties: the registry
// defaults that the constructor reads, and the words that the calculation and the job kinds consult.

#include "host/host_ids.h"
#include "host/jobkind_record.h"

#include <cstdint>
#include <string>

namespace JobKindOption {
/// The job-kind option word that a new master starts with (8770): each rate chooses its own job kinds of
/// both groups, and takes the proposed ones without asking.
constexpr uint32_t Default = SELECT_EXPENSE_INDICIAL | USE_DEFAULT_JOBKIND_INDICIAL |
                             SELECT_EXPENSE_INDIRECT | USE_DEFAULT_JOBKIND_INDIRECT;
static_assert(Default == 8770);
} // namespace JobKindOption

namespace CalcFlag {
/// Property 130: unaccounted materials and equipment go into the direct cost.
constexpr uint32_t SumUnusedMaterials = 0x1;
/// Property 138: the material coefficient applies to unaccounted materials and equipment.
constexpr uint32_t FactorOnUnusedMaterials = 0x2;
/// The totals of machines, machinists' wages and their labour hours take in those of unaccounted machines.
/// No setting of the master turns it on in this word: property 199 sets it only in the word that the engine
/// receives.
constexpr uint32_t SumUnusedMachines = 0x400;
} // namespace CalcFlag

struct CExpenseOptions
{
    /// The registry section of the master's options, named after its class ("Corvant Settings" when it
    /// has no name).
    std::string settingsSection;
    /// "AddRes": unaccounted and returnable materials of a rate get resource lines of their own.
    bool addResources = true;
    /// "TransportDefault" and "LoadUnloadDefault": the LineFlag bits that new transport and loading lines
    /// start with.
    int32_t transportDefault = LineFlag::TransportTotal;
    int32_t loadUnloadDefault = LineFlag::LoadingTotal;
    /// "JobKindType": JobKindOption bits.
    uint32_t jobKindOptions = JobKindOption::Default;
    /// The calculation flag word and its companion; both 0 in a new master. CalcFlag bits.
    uint32_t calcFlags = 0;
    uint32_t calcFlags2 = 0;
    /// Property 133, 0 to 2.
    int32_t labourPriceApply = 0;
    /// The average grade of the machinists, on which their wages depend; -1.0 when unset.
    double averageMachinistGrade = 6.0;
    /// The two state words that loading and the calculation share.
    int32_t stateWord = -2;
    int32_t stateWord2 = 0;
    /// Cleared at construction; set while the master is reloading its resources.
    bool statusByte = false;
};
