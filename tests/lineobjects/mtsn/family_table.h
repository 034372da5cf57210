#pragma once

// A table of the MO and MTSN families as their line objects read it: rates with material and machine
// entries, resource lines under them and material and machine lines, each resource line with its record as
// block 0 and its component as block 1 of a type-5 record.

#include "common/host_records.h"
#include "common/host_text.h"
#include "host/expense_factor.h"
#include "host/line_kinds.h"
#include "host/line_objects.h"
#include "lineobjects/line_walk.h"
#include "tests/master/zevu/grid_helpers.h"
#include "tests/master/zevu/zevu_table.h"

#include <cwchar>
#include <string>
#include <vector>

class FamilyTableTest : public ZevuTableTest
{
protected:
    static constexpr int32_t kBase = kZevuLineTypeBase;

    /// A material entry of a rate: price 5, norm 1.5, database id 77 with the mark.
    static _EXTENDED_DATA Material(const wchar_t* code, int position, int status, int mark = 0)
    {
        _EXTENDED_DATA entry{};
        entry.iType = RecordType::Material;
        std::wcscpy(entry.Material.wcCode, code);
        std::wcscpy(entry.Material.wcName, L"name");
        std::wcscpy(entry.Material.wcUnit, L"т");
        entry.Material.iPos = static_cast<int16_t>(position);
        entry.Material.dblPrice = 5;
        entry.Material.dblRate = 1.5;
        entry.Material.fUsed = static_cast<uint8_t>(status);
        entry.Material.iOldDBID = lineobjects::WithResourceMark(77, mark);
        return entry;
    }

    static _EXTENDED_DATA Machine(const wchar_t* code, int position, int mark = 0)
    {
        _EXTENDED_DATA entry{};
        entry.iType = RecordType::Machine;
        std::wcscpy(entry.Machine.wcCode, code);
        std::wcscpy(entry.Machine.wcName, L"name");
        std::wcscpy(entry.Machine.wcUnit, L"маш.-ч");
        entry.Machine.iPos = static_cast<int16_t>(position);
        entry.Machine.dblPrice = 8;
        entry.Machine.dblRate = 0.5;
        entry.Machine.iOldDBID = lineobjects::WithResourceMark(88, mark);
        return entry;
    }

    /// A rate of quantity 2.
    ComPtr<IFormLine> AddRate(const wchar_t* code, std::vector<_EXTENDED_DATA> materials,
                              std::vector<_EXTENDED_DATA> machines = {})
    {
        const auto line = Insert({kBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        std::wcscpy(data.Expense.wcCode, code);
        data.Expense.dblQuantity = 2;
        data.Expense.dblSalary = 1;
        data.Expense.iMaterialCount = static_cast<int>(materials.size());
        data.Expense.pMaterials = materials.empty() ? nullptr : materials.data();
        data.Expense.iMachineCount = static_cast<int>(machines.size());
        data.Expense.pMachines = machines.empty() ? nullptr : machines.data();
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    /// A line of two blocks: the record and a component.
    template <class Record>
    ComPtr<IFormLine> AddBlockLine(int32_t kind, Record record, const COMPONENT_DATA* component)
    {
        const auto line = Insert({kBase + kind, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Blocks;
        data.Blocks.pBlocks[0] = &record;
        data.Blocks.cbBlocks[0] = sizeof(record);
        COMPONENT_DATA copy = component ? *component : COMPONENT_DATA{};
        if (component) {
            data.Blocks.pBlocks[1] = &copy;
            data.Blocks.cbBlocks[1] = sizeof(copy);
        }
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    /// A material resource line of the rate that shows entry `position`: price and total as the
    /// component's, norm 0.5, database id 99 with the mark.
    ComPtr<IFormLine> AddResourceLine(IFormLine* rateLine, const wchar_t* code, int position, int status,
                                      int mark, COMPONENT_DATA component, int32_t kind = LT_RESOURCE)
    {
        EXP_MATERIAL record{};
        std::wcscpy(record.wcCode, code);
        std::wcscpy(record.wcName, L"name");
        std::wcscpy(record.wcUnit, L"т");
        record.iPos = static_cast<int16_t>(position);
        record.fUsed = static_cast<uint8_t>(status);
        record.iOldDBID = lineobjects::WithResourceMark(99, mark);
        record.dblPrice = component.dblPrice;
        record.dblRate = 0.5;
        record.dblQuantity = 1;
        record.dblTotal = component.dblTotal;
        record.liExpenceLineID = rateLine->GetLineID();
        return AddBlockLine(kind, record, &component);
    }

    /// A material line of quantity 4 and norm 2.5, its database id marked 3.
    ComPtr<IFormLine> AddMaterialLine(const wchar_t* code, int status, COMPONENT_DATA component)
    {
        EXP_MATERIAL2 record{};
        std::wcscpy(record.wcCode, code);
        record.fUsed = static_cast<uint8_t>(status);
        record.iOldDBID = lineobjects::WithResourceMark(-5, 3);
        record.dblPrice = component.dblPrice;
        record.dblQuantity = 4;
        record.dblRate = 2.5;
        return AddBlockLine(LT_MATERIAL, record, &component);
    }

    /// Appends a coefficient of К `general` and every other multiplier `own` to the line's list.
    static void AddRateFactor(IFormLine* line, int type, uint32_t flags, double general, double own)
    {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        factor.iType = type;
        factor.dwFlags = flags;
        factor.dblDir = general;
        for (double* multiplier : {&factor.dblMachLC, &factor.dblSal, &factor.dblMach, &factor.dblMat,
                                   &factor.dblLC, &factor.dblMachSal, &factor.dblMat2})
            *multiplier = own;
        ThrowIfFailed(QueryOrThrow<ICoefficient>(line)->AddFactor(&factor));
    }

    ComPtr<IExpenseMaster> Model() { return QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&table)); }

    template <class Object>
    static std::wstring CodeOf(const ComPtr<Object>& object)
    {
        IHostText* text = nullptr;
        EXPECT_EQ(QueryAs<IExpDataCommon>(object)->GetCode(&text), S_OK);
        return TakeText(text);
    }

    template <class Object>
    static double Price(Object* object)
    {
        double price = -1;
        EXPECT_EQ(object->GetPrice(&price), S_OK);
        return price;
    }

    template <class Object>
    static double Quantity(Object* object)
    {
        double quantity = -1;
        EXPECT_EQ(object->GetQuantity(&quantity), S_OK);
        return quantity;
    }

    /// The codes that an enumerator hands out until it answers otherwise than S_OK, with that answer.
    template <class Item, class Enumerator>
    static std::vector<std::wstring> Codes(Enumerator* enumerator, HRESULT* end = nullptr)
    {
        std::vector<std::wstring> codes;
        // No table of these tests holds that many: an enumerator that never ends fails instead of hanging.
        constexpr std::size_t kMost = 1000;
        for (;;) {
            if (codes.size() == kMost) {
                ADD_FAILURE() << "the enumeration does not end";
                return codes;
            }
            ComPtr<Item> item;
            const HRESULT result = enumerator->Next(item.Put());
            if (result != S_OK) {
                if (end)
                    *end = result;
                return codes;
            }
            codes.push_back(CodeOf(item));
        }
    }
};
