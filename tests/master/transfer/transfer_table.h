#pragma once

// Tables of Corvant.dll between which lines are copied, pasted and imported. The source table is made in
// this program, where its hidden resources can be set, and handed to the DLL through a document storage.

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/storage/memory_storage.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/resource_entry.h"
#include "master/expense/line_kinds.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/host_lines.h"

class TransferTableTest : public InProcessMasterTest
{
protected:
    static constexpr std::uint16_t kMarker = IdentityMarker::First;
    static constexpr GUID kIdentity = {0x5A5A5A5A, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    /// A byte of the rate's reserved area that no copy touches.
    static constexpr std::uint8_t kReservedMark = 0x77;

    TransferTableTest()
    {
        firstHidden = Hidden(1, L"101-0782", L"ФЕР-2001", L"Федеральная база");
        secondHidden = Hidden(2, L"101-0783", L"ТЕР-2001", L"Территориальная база");
        thirdHidden = Hidden(1, L"101-0900", L"ФЕР-2001", L"Федеральная база");
    }

    /// A rate of two materials in the source table, each shown by a resource line, with a hidden resource
    /// of each, and the source and target tables of the DLL: the source loaded from the rate's table. With
    /// `secondRate`, a rate with one hidden resource follows.
    void BuildSource(bool secondRate = false)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(L"01-01-001-01"));
        data.Expense.dblQuantity = 2.5;
        data.Expense.wcIDFlag = kMarker;
        data.Expense.guidID = kIdentity;
        data.Expense.bReserved[sizeof data.Expense.bReserved - 3] = kReservedMark;
        data.Expense.bReserved[sizeof data.Expense.bReserved - 1] = kReservedMark;
        const ComPtr<devhost::FormLine> rate = Add(LT_EXPENSE, &data);
        for (const RESOURCE_ENTRY* hidden : {&firstHidden, &secondHidden}) {
            EXPENSE_MATERIAL material{};
            std::memcpy(material.wcCode, hidden->wcCode, sizeof material.wcCode);
            material.fUsed = UM_UNUSED_BASE;
            material.dblRate = 1.0;
            material.dblPrice = 10.0;
            int32_t position = 0;
            EXPECT_EQ(rate->AddMaterial(&material, -1, &position), S_OK);
            EXPECT_EQ(position, hidden->iID);
            EXP_MATERIAL record{};
            static_cast<EXPENSE_MATERIAL&>(record) = material;
            record.iPos = static_cast<int16_t>(position);
            record.liExpenceLineID = rate->GetLineID();
            Add(LT_RESOURCE, &ResourceData(record));
        }
        master->ResourceState().m_mapHiddenResources[rate->GetLineID()] = {firstHidden, secondHidden};
        if (secondRate) {
            CopyText(data.Expense.wcCode, WideView(L"01-01-002-01"));
            const ComPtr<devhost::FormLine> next = Add(LT_EXPENSE, &data);
            master->ResourceState().m_mapHiddenResources[next->GetLineID()] = {thirdHidden};
        }
        devhost::MemoryStorage stored;
        EXPECT_TRUE(master->SaveToDocument(stored.Get()));
        source = &AddCostTable(sourceForm);
        EXPECT_TRUE(source->LoadFromDocument(stored.Get(), nullptr));
    }

    static RESOURCE_ENTRY Hidden(int position, const wchar_t* code, const wchar_t* baseCode,
                                 const wchar_t* baseName)
    {
        RESOURCE_ENTRY entry;
        ClearResourceEntry(entry);
        entry.iID = position;
        entry.iKind = 1;
        CopyText(entry.wcCode, WideView(code));
        CopyText(entry.wcBaseCode, WideView(baseCode));
        CopyText(entry.wcBaseName, WideView(baseName));
        CopyText(entry.wcText, WideView(L"примечание"));
        entry.iValue1 = 5;
        entry.dblValues[0] = 1.5;
        return entry;
    }

    /// What a copy of a lone resource line carries of its entry: number, kind, code and base.
    static RESOURCE_ENTRY Reduced(const RESOURCE_ENTRY& entry)
    {
        RESOURCE_ENTRY reduced;
        ClearResourceEntry(reduced);
        reduced.iID = entry.iID;
        reduced.iKind = entry.iKind;
        std::memcpy(reduced.wcCode, entry.wcCode, sizeof reduced.wcCode);
        std::memcpy(reduced.wcBaseCode, entry.wcBaseCode, sizeof reduced.wcBaseCode);
        std::memcpy(reduced.wcBaseName, entry.wcBaseName, sizeof reduced.wcBaseName);
        return reduced;
    }

    /// The data of a material resource line; valid while the record is.
    _EXTENDED_DATA& ResourceData(EXP_MATERIAL& record)
    {
        resourceData = MakeBlockData(record);
        return resourceData;
    }

    /// A line at the end of a table of the DLL, with its data when given.
    static int32_t AddLineTo(CQVKMaster& table, int kind, const _EXTENDED_DATA* data = nullptr)
    {
        auto line = AddHostLine(table, kBase + kind, data);
        return line->GetLineID();
    }

    static int32_t AddRateTo(CQVKMaster& table, const wchar_t* code)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(code));
        data.Expense.dblQuantity = 1.0;
        return AddLineTo(table, LT_EXPENSE, &data);
    }

    static ComPtr<IFormLine> LineOf(CQVKMaster& table, int32_t id)
    {
        ComPtr<IFormLine> line;
        EXPECT_EQ(table.GetLine(id, line.Put()), S_OK);
        return line;
    }

    static const SINGLE_EXPENSE* GetLineExpenseRecordOf(CQVKMaster& table, int32_t id)
    {
        return GetLineExpenseRecord(LineOf(table, id).Get());
    }

    static const EXP_MATERIAL* MaterialRecordOf(CQVKMaster& table, int32_t id)
    {
        const ComPtr<IExpenseLineData> data = QueryExpenseLine(LineOf(table, id).Get());
        return data ? static_cast<const EXP_MATERIAL*>(data->GetRecord()) : nullptr;
    }

    /// The whole hidden-resource map of a table, as it stores it in its document.
    static devhost::Bytes HiddenMapOf(CQVKMaster& table)
    {
        devhost::MemoryStorage stored;
        EXPECT_TRUE(table.SaveToDocument(stored.Get()));
        return stored.Stream(L"HiddenResource/HiddenResourceMaterialMap");
    }

    RESOURCE_ENTRY firstHidden;
    RESOURCE_ENTRY secondHidden;
    RESOURCE_ENTRY thirdHidden;
    _EXTENDED_DATA resourceData{};
    devhost::Form& sourceForm = document->AddForm("Источник");
    devhost::Form& second = document->AddForm("Смета 2");
    CQVKMaster* source = nullptr;
    CQVKMaster* target = &AddCostTable(second);
};
