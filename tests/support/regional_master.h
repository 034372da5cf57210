#pragma once

// A concrete regional master, built from the objects of the module into the tests, the bench and the damage
// program. The regional master leaves its class id, line types and settings to a concrete class made from it;
// this one registers nowhere and is in no class table of the module. What it chooses is its own:
//   - the class id {0D1B7E44-63A5-4D8B-9A0F-58C1E6B2A9D3};
//   - the MTSN master's line-type base (6000), settings section and storage name;
//   - the MTSN master's line types and cells, with the rates of variants 3 and 4 and the eight special lines
//     (kinds 25 to 32, shown as resources under their rate), and no positions buffer (kind 41).

#include "common/host_records.h"
#include "host/line_kinds.h"
#include "master/mtsn/mtsn_line_types.h"
#include "master/regional/expense_master_msk.h"
#include "master/mtsn/regional_line_kinds.h"
#include "master/zevu/line_type_cells.h"

#include <iterator>
#include <vector>

class CTestRegionalMaster : public CExpenseMasterMsk
{
public:
    static constexpr GUID kClassId = MakeGuid("0D1B7E44-63A5-4D8B-9A0F-58C1E6B2A9D3");

    CTestRegionalMaster() { InstallLineTypes(MutableLineTypes()); }

    /// The table's own price period, which a document's "Settings" stream gives it.
    using CStandardMaster::SetMonthYear;
    /// The compatibility word of version 4.0, which a document's "CompatibleData2" stream gives it.
    using CStandardMaster::SetCompatibility40;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override
    {
        if (!classId)
            return E_POINTER;
        *classId = kClassId;
        return S_OK;
    }

private:
    /// The MTSN master's types and cells, which its constructor installed, and the regional ones after them.
    static void InstallLineTypes(CLineTypes& lineTypes)
    {
        using namespace LineTypeCells;
        constexpr int32_t base = kMtsnLineTypeBase;
        static const std::vector<LINE_TYPE_RECORD> types = [&] {
            std::vector<LINE_TYPE_RECORD> all(lineTypes.types, lineTypes.types + lineTypes.typeCount);
            const LINE_TYPE_RECORD added[] = {
                Type(base, L"Расценка (сборник 16)", 2, 3, 1, 3,
                     MakeGuid("6A0E54A2-91C3-4C58-8E8B-1E0C52F6B701")),
                Type(base, L"Расценка с трудозатратами", 2, 4, 1, 3,
                     MakeGuid("6A0E54A2-91C3-4C58-8E8B-1E0C52F6B702")),
                Type(base, L"ЗП с НР и СП", 25, 0, 0, 0, MakeGuid("6A0E54A2-91C3-4C58-8E8B-1E0C52F6B725")),
                Type(base, L"ЭМ с НР и СП", 26, 0, 0, 0, MakeGuid("6A0E54A2-91C3-4C58-8E8B-1E0C52F6B726")),
                Type(base, L"Объем грунта", 27, 0, 0, 0, MakeGuid("6A0E54A2-91C3-4C58-8E8B-1E0C52F6B727")),
                Type(base, L"Масса мусора", 28, 0, 0, 0, MakeGuid("6A0E54A2-91C3-4C58-8E8B-1E0C52F6B728")),
                Type(base, L"Прочие материалы", 29, 0, 0, 0,
                     MakeGuid("6A0E54A2-91C3-4C58-8E8B-1E0C52F6B729")),
                Type(base, L"Прочие машины", 30, 0, 0, 0, MakeGuid("6A0E54A2-91C3-4C58-8E8B-1E0C52F6B730")),
                Type(base, L"Масса оборудования", 31, 0, 0, 0,
                     MakeGuid("6A0E54A2-91C3-4C58-8E8B-1E0C52F6B731")),
                Type(base, L"Прочие", 32, 0, 0, 0, MakeGuid("6A0E54A2-91C3-4C58-8E8B-1E0C52F6B732")),
            };
            all.insert(all.end(), std::begin(added), std::end(added));
            return all;
        }();
        static const std::vector<COLUMN_RECORD> cells = [&] {
            std::vector<COLUMN_RECORD> all(lineTypes.columns, lineTypes.columns + lineTypes.columnCount);
            for (int32_t kind = LT_SALARY_UNIVERSAL; kind <= LT_OTHERS; ++kind)
                all.insert(all.end(), kResource.begin(), kResource.end());
            return all;
        }();
        lineTypes.types = types.data();
        lineTypes.typeCount = static_cast<int32_t>(types.size());
        lineTypes.columns = cells.data();
        lineTypes.columnCount = static_cast<int32_t>(cells.size());
    }
};
