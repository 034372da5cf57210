#pragma once

// What the tests of the changes of indices and of indirect costs share: a table on the stand-in reference
// database with the caches of a change, the job kinds and coefficient records they write and read back, and
// a total line that closes the rates above it by their job kinds.

#include "tests/master/basechange/change_driver.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/calc_engine.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "host/reference_objects.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/position_contexts.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"

#include <map>
#include <utility>
#include <vector>

namespace {

JOBKIND_RECORD JobKind(int id, const wchar_t* name)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    jobKind.iID = id;
    CopyText(jobKind.wcName, WideView(name));
    return jobKind;
}

/// A table that a change of job kinds runs over. Its coefficient records are told by one of their
/// multipliers, `Multiplier`: the wages' where indices are the subject, the general one where indirect costs
/// are.
template <double EXPENSE_FACTOR::*Multiplier>
class JobKindChangeTest : public ChangeDriverTest<>
{
protected:
    void SetOptions(uint32_t options)
    {
        QueryAs<IJobKindModule>(static_cast<CQVKMaster*>(table))->SetOptions(options);
        document->DeliverAllNotices();
    }

    static EXPENSE_FACTOR Factor(int type, double value, uint32_t flags = LF_COMPONENT)
    {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        factor.iType = type;
        factor.dwFlags = flags;
        factor.*Multiplier = value;
        return factor;
    }

    /// Type and multiplier of each record.
    static std::vector<std::pair<int, double>> Listed(const std::vector<EXPENSE_FACTOR>& factors)
    {
        std::vector<std::pair<int, double>> listed;
        for (const EXPENSE_FACTOR& factor : factors)
            listed.emplace_back(factor.iType, factor.*Multiplier);
        return listed;
    }

    static ComPtr<IJobKindData> JobKinds(const ComPtr<devhost::FormLine>& line)
    {
        return QueryAs<IJobKindData>(line);
    }
    static std::vector<std::pair<int, double>> CoefficientsOf(const ComPtr<devhost::FormLine>& line)
    {
        return Listed(ReadLineFactors(*QueryAs<ICoefficient>(line).Get()));
    }

    /// The rate, given its direct cost per unit and its quantity.
    static ComPtr<devhost::FormLine> Priced(const ComPtr<devhost::FormLine>& rate, double unitCost,
                                            double quantity)
    {
        _EXTENDED_DATA data = *rate->GetData();
        data.Expense.dblDirectCost = unitCost;
        data.Expense.dblQuantity = quantity;
        EXPECT_EQ(rate->SetData(&data), S_OK);
        return rate;
    }

    /// A total line, which closes the direct costs of the rates above it by their job kinds.
    ComPtr<devhost::FormLine> AddTotal()
    {
        _EXTENDED_DATA blocks{};
        blocks.iType = RecordType::Blocks;
        blocks.Blocks.pBlocks[LineBlock::TotalItem] = &totalItem;
        blocks.Blocks.cbBlocks[LineBlock::TotalItem] = sizeof(totalItem);
        blocks.Blocks.pBlocks[LineBlock::Total] = &totalBlock;
        blocks.Blocks.cbBlocks[LineBlock::Total] = sizeof(totalBlock);
        blocks.Blocks.pBlocks[3] = &totalNone;
        blocks.Blocks.cbBlocks[3] = sizeof(totalNone);
        return Add(LT_TOTAL, &blocks);
    }

    /// The direct cost that a recalculated total closed under each job kind of one side, indexation or
    /// indirect costs, of the lines without a job kind of the other.
    static std::map<int, double> DirectCostByJobKind(const ComPtr<devhost::FormLine>& total, bool indexing)
    {
        constexpr int kAnyJobKind = -2;
        std::map<int, double> byJobKind;
        const auto* closed =
            static_cast<const KEYED_RECORD_ARRAY*>(total->GetData()->Blocks.pBlocks[LineBlock::TotalRecords]);
        for (int i = 0; closed && i < closed->iCount; ++i) {
            const auto& key = closed->Items()[i].key;
            const int side = indexing ? key.iIndexJobKindID : key.iIndirectJobKindID;
            if ((indexing ? key.iIndirectJobKindID : key.iIndexJobKindID) == -1 && side != kAnyJobKind)
                byJobKind[side] += closed->Items()[i].tvValue.dblDir;
        }
        return byJobKind;
    }

    devhost::ReferenceServer server;
    ComPtr<IJobKindReplacementCache> replacements = CreateReplacementCache();
    ComPtr<IJobKindFactorCache> factors = CreateJobKindFactorCache();
    TOTAL_ITEM totalItem{};
    TOTAL_BLOCK totalBlock{};
    int32_t totalNone = 0;
};

} // namespace
