// The fields of the table's lines and their records: what the user typed goes back into the record
// (synchronisation), the record goes into the fields (set-up), and a rate takes what the engine left.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/named_entries.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "host/calc_engine.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "master/recalc/keyed_totals.h"
#include "master/recalc/line_amounts.h"
#include "master/expense/line_kinds.h"
#include "master/lines/line_sync.h"
#include "master/zevu/expense_tabrelon.h"
#include "master/zevu/line_fields.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace {

// The fields of a line, as the table's cell lists show them.
namespace Field {
constexpr int32_t Number = LineField::Caption;
constexpr int32_t Caption = LineField::Caption; ///< Of total-like lines.
constexpr int32_t Code = LineField::Code;
constexpr int32_t Value = LineField::Code; ///< Of total-like lines.
constexpr int32_t Name = LineField::Name;
constexpr int32_t Unit = LineField::Unit;
constexpr int32_t Quantity = LineField::Quantity;
constexpr int32_t UnitPrice = 5;
constexpr int32_t Total = 6;
constexpr int32_t MaterialQuantity = 7; ///< Of material, transport and loading lines.
constexpr int32_t TextUnderCode = 7;    ///< Of rates.
constexpr int32_t TextUnderName = 8;
} // namespace Field

// Where the ZEVU engine leaves a rate's results in its item.
constexpr int kUnitCostResult = 9;     // of dblResults1
constexpr int kCurrentCostResult = 13; // of dblResults2
constexpr int kTextUnderCode = 10;     // of pTexts
constexpr int kTextUnderName = 8;

/// A code shown in square brackets marks a material or machine that the base does not price.
constexpr uint32_t kBracketedTransport = 0x1008;
constexpr uint32_t kBracketedLoading = 0x24020;

SINGLE_EXPENSE* RateOf(IFormLine* line)
{
    _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    return data && data->iType == RecordType::Expense ? &data->Expense : nullptr;
}

/// The line's own record, from its data blocks, when it is at least a `Record`: a material resource line
/// holds an EXP_MATERIAL, a material, transport or loading line an EXP_MATERIAL2 that begins with one.
template <class Record>
Record* RecordOf(IFormLine* line)
{
    const auto resource = QueryExpenseLine(line);
    if (!resource || resource->GetRecordSize() < static_cast<int32_t>(sizeof(Record)))
        return nullptr;
    return static_cast<Record*>(resource->GetRecord());
}

const void* BlockOf(IFormLine* line, int index, std::size_t* size)
{
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Blocks)
        return nullptr;
    *size = data->Blocks.cbBlocks[index] > 0 ? static_cast<std::size_t>(data->Blocks.cbBlocks[index]) : 0;
    return data->Blocks.pBlocks[index];
}

bool SyncLineTextBracketed(CExpenseMaster& master, std::span<wchar_t> stored, IFormLine* line, int32_t field)
{
    const std::wstring text(WithoutBrackets(GetLinePropertyText(line, field)));
    std::wstring cut = text.substr(0, stored.size() - 1);
    if (std::wstring(stored.begin(), std::find(stored.begin(), stored.end(), L'\0')) == cut)
        return false;
    CopyText(stored, WideView(cut));
    master.NotifyDocument(Notice::LineChanged, line, 0);
    return true;
}

/// A number that a returnable material shows in parentheses.
bool SyncLineDoubleParenthesised(CExpenseMaster& master, double& stored, IFormLine* line, int32_t field)
{
    std::wstring text = GetLinePropertyText(line, field);
    if (!text.starts_with(L'(') && !text.ends_with(L')'))
        return SyncLineDouble(master, stored, line, field);
    if (text.starts_with(L'('))
        text.erase(0, 1);
    if (text.ends_with(L')'))
        text.pop_back();
    std::erase(text, L' ');
    double value = 0.0;
    if (FAILED(ParseLocaleDouble(&value, ToAnsi(text).c_str())))
        value = 0.0;
    if (IsNearlyEqual(value, stored))
        return false;
    stored = value;
    master.NotifyDocument(Notice::LineChanged, line, 0);
    return true;
}

std::string FormatParenthesised(double value, int digits)
{
    return "(" + FormatNumberTrimmed(value, digits) + ")";
}

/// Hands an ANSI text to the value object of a line's field; false without the line or the value. Taken as
/// a view: the engine's texts, handed for every line, need no string of their own.
bool SetMasterStringValue(IFormLine* line, int32_t field, AnsiView text)
{
    ComPtr<IQVCellData> value;
    if (!line || FAILED(line->GetProperty(field, value.Put())) || !value)
        return false;
    return SUCCEEDED(value->SetText(ToWide(text).c_str()));
}

/// The text fields of a material or machine record.
template <class Record>
bool SyncResourceTexts(CExpenseMaster& master, Record& record, IFormLine* line, int32_t field, bool bracketed)
{
    switch (field) {
    case Field::Code:
        return bracketed ? SyncLineTextBracketed(master, record.wcCode, line, field)
                         : SyncLineText(master, record.wcCode, line, field);
    case Field::Name:
        return SyncLineText(master, record.wcName, line, field);
    case Field::Unit:
        return SyncLineText(master, record.wcUnit, line, field);
    default:
        return false;
    }
}

bool SyncRateFields(CExpenseMaster& master, SINGLE_EXPENSE& rate, IFormLine* line, int32_t field, bool code)
{
    switch (field) {
    case Field::Code:
        if (code)
            SyncLineText(master, rate.wcCode, line, field);
        break;
    case Field::Name:
        SyncLineText(master, rate.wcName, line, field);
        break;
    case Field::Unit:
        SyncLineText(master, rate.wcUnit, line, field);
        break;
    case Field::Quantity:
        SyncLineDouble(master, rate.dblQuantity, line, field);
        break;
    default:
        break;
    }
    return true;
}

/// Material, transport, loading and unloading lines.
bool SyncPricedMaterial(CExpenseMaster& master, IFormLine* line, int32_t field, bool code)
{
    EXP_MATERIAL* material = RecordOf<EXP_MATERIAL>(line);
    if (!material)
        return false;
    if (field == Field::UnitPrice)
        SyncLineDouble(master, material->dblPrice, line, field);
    else if (field == Field::MaterialQuantity)
        SyncLineDouble(master, material->dblQuantity, line, field);
    else if (code || field != Field::Code)
        SyncResourceTexts(master, *material, line, field, true);
    return true;
}

/// A record's text up to its terminator or its end.
template <std::size_t N>
std::wstring Shown(const wchar_t (&field)[N])
{
    return std::wstring(TextOf(field));
}

/// Shows a record's text in a field of the line. A text that fills its array without a terminator is
/// terminated in a buffer of the record's size; any other is handed as it lies, since a recalculation writes
/// these for every line of the table.
template <std::size_t N>
void WriteShown(IFormLine* line, int32_t field, const wchar_t (&text)[N])
{
    const std::wstring_view view = TextOf(text);
    if (view.size() < N) {
        SetLinePropertyText(line, field, text);
        return;
    }
    wchar_t shown[N + 1];
    std::char_traits<wchar_t>::copy(shown, view.data(), view.size());
    shown[view.size()] = L'\0';
    SetLinePropertyText(line, field, shown);
}

template <std::size_t N>
void WriteCode(IFormLine* line, const wchar_t (&code)[N], bool bracketed)
{
    SetLinePropertyTextW(line, Field::Code, bracketed ? L"[" + Shown(code) + L"]" : Shown(code));
}

bool IsUnpricedByBase(int usage)
{
    return usage == UM_UNUSED_BASE || usage == UM_EQUIPMENT_BASE;
}

int32_t MoneyDigits(CQVKMaster& master)
{
    int32_t numberDigits = 2;
    int32_t moneyDigits = 2;
    master.GetPrecision(&numberDigits, &moneyDigits);
    return moneyDigits;
}

} // namespace

// Synchronisation.

bool CExpenseTabrelon::SyncExpenseLine(IFormLine* line, int32_t field)
{
    SINGLE_EXPENSE* rate = RateOf(line);
    return rate && SyncRateFields(*this, *rate, line, field, true);
}

bool CExpenseTabrelon::SyncExpenseLineV1(IFormLine* line, int32_t field)
{
    // The code of an automatic rate is not the record's own: typing it loads the rate of that code, and
    // what is not found leaves the rest of the line to be taken as typed.
    if (field == Field::Code && FillExpenseLineFromCode(line, GetLinePropertyText(line, field).c_str(), 0,
                                                        nullptr, false, nullptr, 0))
        return true;
    SINGLE_EXPENSE* rate = RateOf(line);
    return rate && SyncRateFields(*this, *rate, line, field, false);
}

bool CExpenseTabrelon::SyncExpenseLineV2(IFormLine* line, int32_t field)
{
    return SyncExpenseLine(line, field);
}

bool CExpenseTabrelon::SyncAdditionalSumLine(IFormLine* line, int32_t field)
{
    SINGLE_EXPENSE* sum = RateOf(line);
    if (!sum)
        return false;
    if (field == Field::Caption)
        SyncLineText(*this, sum->wcName, line, field);
    else if (field == Field::Value)
        SyncLineDouble(*this, sum->dblDirectTotal, line, field);
    return true;
}

bool CExpenseTabrelon::SyncResourceLine(IFormLine* line, int32_t field)
{
    EXP_MATERIAL* material = RecordOf<EXP_MATERIAL>(line);
    if (!material)
        return false;
    if (field == Field::UnitPrice)
        SyncLineDouble(*this, material->dblPrice, line, field);
    else
        SyncResourceTexts(*this, *material, line, field, true);
    return CExpenseMasterPI::SyncResourceLine(line, field);
}

bool CExpenseTabrelon::SyncResourceBackLine(IFormLine* line, int32_t field)
{
    EXP_MATERIAL* material = RecordOf<EXP_MATERIAL>(line);
    if (!material)
        return false;
    if (field == Field::UnitPrice)
        SyncLineDoubleParenthesised(*this, material->iOldDBID == 0 ? material->dblRate : material->dblPrice,
                                    line, field);
    else
        SyncResourceTexts(*this, *material, line, field, false);
    return CExpenseMasterPI::SyncResourceBackLine(line, field);
}

bool CExpenseTabrelon::SyncMaterialLine(IFormLine* line, int32_t field)
{
    return SyncPricedMaterial(*this, line, field, true);
}

bool CExpenseTabrelon::SyncMaterialLineV1(IFormLine* line, int32_t field)
{
    // The code of a material by code is looked up, not copied: the base's material of that code fills the
    // line, and a code the base does not know leaves it to the look-up what stays.
    if (field != Field::Code)
        return SyncPricedMaterial(*this, line, field, false);
    if (!RecordOf<EXP_MATERIAL>(line))
        return false;
    FillMaterialLineFromText(line, GetLinePropertyText(line, field).c_str());
    return true;
}

bool CExpenseTabrelon::SyncTransportLine(IFormLine* line, int32_t field)
{
    return SyncPricedMaterial(*this, line, field, true);
}

bool CExpenseTabrelon::SyncLoadUnloadLine(IFormLine* line, int32_t field)
{
    return SyncPricedMaterial(*this, line, field, true);
}

bool CExpenseTabrelon::SyncMachineLine(IFormLine* line, int32_t field)
{
    EXP_MACHINE2* machine = RecordOf<EXP_MACHINE2>(line);
    if (!machine)
        return false;
    if (field == Field::Quantity)
        SyncLineDouble(*this, machine->dblQuantity, line, field);
    else if (field == Field::UnitPrice)
        SyncLineDouble(*this, machine->dblPrice, line, field);
    else
        SyncResourceTexts(*this, *machine, line, field, true);
    return true;
}

// Set-up.

HRESULT CExpenseTabrelon::GetSinglePrecision(int32_t* numberDigits, int32_t* moneyDigits)
{
    CRecalcState::KeptPrecision& kept = RecalcState().singlePrecision;
    if (kept.keeping && !kept.digits)
        kept.digits.emplace(GetMasterPropertyInt(this, Property::SingleNumberDigits),
                            GetMasterPropertyInt(this, Property::SingleMoneyDigits));
    if (numberDigits)
        *numberDigits =
            kept.digits ? kept.digits->first : GetMasterPropertyInt(this, Property::SingleNumberDigits);
    if (moneyDigits)
        *moneyDigits =
            kept.digits ? kept.digits->second : GetMasterPropertyInt(this, Property::SingleMoneyDigits);
    return S_OK;
}

HRESULT CExpenseTabrelon::SetSinglePrecision(int32_t numberDigits, int32_t moneyDigits)
{
    SetMasterPropertyInt(this, Property::SingleNumberDigits, numberDigits);
    SetMasterPropertyInt(this, Property::SingleMoneyDigits, moneyDigits);
    return S_OK;
}

namespace {

struct UnitDigits
{
    int32_t number = 2;
    int32_t money = 2;
};

UnitDigits SingleDigits(CQVKMaster& master)
{
    UnitDigits digits;
    master.GetSinglePrecision(&digits.number, &digits.money);
    return digits;
}

/// The per-unit money digits to the unit-price field; through the PI mode when the field shows a value.
UnitDigits SetupUnitPriceDigits(CExpenseTabrelon& table, IFormLine* line)
{
    const UnitDigits digits = SingleDigits(table);
    std::string text;
    if (GetCellText(table, line, Field::UnitPrice, text))
        UpdateCells(table, line, Field::UnitPrice, digits.money);
    else
        table.SetLineFieldValueQuiet(line, Field::UnitPrice, digits.money);
    return digits;
}

/// What material, transport and loading lines show alike.
void SetupMaterialTexts(CExpenseTabrelon& table, IFormLine* line, const EXP_MATERIAL& material,
                        bool bracketed)
{
    WriteCode(line, material.wcCode, bracketed);
    WriteShown(line, Field::Name, material.wcName);
    WriteShown(line, Field::Unit, material.wcUnit);
    SetMasterStringValue(line, Field::Quantity, "");
    SetLineNumber(table, line, Field::UnitPrice, material.dblPrice);
}

} // namespace

bool CExpenseTabrelon::SetupExpenseLine(IFormLine* line)
{
    const SINGLE_EXPENSE* rate = RateOf(line);
    if (!rate)
        return false;
    UpdateCells(*this, line, Field::Quantity, SingleDigits(*this).number);
    WriteShown(line, Field::Code, rate->wcCode);
    WriteShown(line, Field::Name, rate->wcName);
    WriteShown(line, Field::Unit, rate->wcUnit);
    SetLineNumber(*this, line, Field::Quantity, rate->dblQuantity);
    return true;
}

bool CExpenseTabrelon::SetupMaterialResourceLine(IFormLine* line)
{
    const EXP_MATERIAL* material = RecordOf<EXP_MATERIAL>(line);
    if (!material)
        return false;
    SetupUnitPriceDigits(*this, line);
    WriteCode(line, material->wcCode, IsUnpricedByBase(material->fUsed));
    WriteShown(line, Field::Name, material->wcName);
    WriteShown(line, Field::Unit, material->wcUnit);
    SetLinePropertyDouble(line, Field::Quantity, material->dblQuantity);
    SetLineNumber(*this, line, Field::UnitPrice, material->dblPrice);
    SetLinePropertyDouble(line, Field::Total, material->dblTotal);
    return true;
}

bool CExpenseTabrelon::SetupReturnableMaterialResourceLine(IFormLine* line)
{
    EXP_MATERIAL* material = RecordOf<EXP_MATERIAL>(line);
    if (!material)
        return false;
    const int32_t money = MoneyDigits(*this);
    WriteShown(line, Field::Code, material->wcCode);
    WriteShown(line, Field::Name, material->wcName);
    WriteShown(line, Field::Unit, material->wcUnit);
    if (material->iOldDBID == 0) {
        // A returnable material of no base is priced by its rate alone.
        if (material->dblPrice != 1.0)
            material->dblPrice = 1.0;
        SetMasterStringValue(line, Field::UnitPrice, FormatParenthesised(material->dblRate, 6));
        SetMasterStringValue(line, Field::Quantity, FormatParenthesised(material->dblRate, money));
        SetMasterStringValue(line, Field::Total, FormatParenthesised(material->dblTotal, money));
    } else {
        SetLinePropertyDouble(line, Field::MaterialQuantity, material->dblRate);
        SetMasterStringValue(line, Field::UnitPrice, FormatParenthesised(material->dblPrice, 6));
        SetMasterStringValue(line, Field::Quantity, FormatParenthesised(material->dblQuantity, money));
    }
    return true;
}

bool CExpenseTabrelon::SetupMaterialLine(IFormLine* line)
{
    const EXP_MATERIAL* material = RecordOf<EXP_MATERIAL>(line);
    if (!material)
        return false;
    const UnitDigits digits = SetupUnitPriceDigits(*this, line);
    UpdateCells(*this, line, Field::MaterialQuantity, digits.number);
    ComPtr<IQVCellData> total;
    line->GetProperty(Field::Total, total.Put());
    const bool totalIsFormula = QueryCalcContextReceiver(total.Get()) != nullptr;
    SetupMaterialTexts(*this, line, *material, IsUnpricedByBase(material->fUsed));
    const bool returnable = material->fUsed == UM_BACK;
    SetPropertyFlag(line, Field::UnitPrice, returnable);
    if (totalIsFormula)
        SetPropertyFlag(line, Field::Total, false);
    const int32_t money = MoneyDigits(*this);
    SetMasterStringValue(line, Field::Total,
                         returnable ? FormatParenthesised(material->dblTotal, money)
                                    : FormatNumberTrimmed(material->dblTotal, money));
    SetLineNumber(*this, line, Field::MaterialQuantity, material->dblQuantity);
    return true;
}

bool CExpenseTabrelon::SetupTotalLine(IFormLine* line)
{
    const TOTAL_BLOCK* total = GetLineTotalBlock(line);
    KeyedTotalValues values;
    if (!total || !LoadTotalLineAmounts(*this, line, &values))
        return true;
    const AMOUNT_KEY key{total->iDefiner, -2, -2, AT_TOTAL_VALUE};
    const auto found = values.find(key);
    WriteShown(line, Field::Caption, total->wcCaption);
    SetLinePropertyDouble(line, Field::Value, found != values.end() ? found->second.dblDir : 0.0);
    return true;
}

bool CExpenseTabrelon::SetupBackTotalLine(IFormLine* line)
{
    const int32_t money = MoneyDigits(*this);
    const TOTAL_BLOCK* total = GetLineTotalBlock(line);
    std::size_t size = 0;
    const auto* values = static_cast<const KEYED_VALUE_ARRAY*>(BlockOf(line, LineBlock::TotalValues, &size));
    KeyedAmounts amounts;
    if (!total || !LoadIntoMap(values, size, amounts))
        return true;
    WriteShown(line, Field::Caption, total->wcCaption);
    double returned = 0.0;
    Amounts().GetValue({0, -2, -2, AT_RESOURCE_BACK}, &returned);
    SetMasterStringValue(line, Field::Value, FormatParenthesised(returned, money));
    return true;
}

bool CExpenseTabrelon::SetupFactorLine(IFormLine* line)
{
    const SINGLE_EXPENSE* sum = RateOf(line);
    if (!sum)
        return false;
    WriteShown(line, Field::Caption, sum->wcName);
    SetLinePropertyDouble(line, Field::Value, sum->dblDirectTotal);
    return true;
}

bool CExpenseTabrelon::SetupFactorLineEx(IFormLine* line)
{
    const SINGLE_EXPENSE* factorLine = RateOf(line);
    if (!factorLine)
        return false;
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof factor;
    factor.dwFlags = 1;
    line->GetFactorRecord(&factor);
    const auto coefficients = QueryCoefficientList(line);
    if (coefficients && coefficients->GetCount() == 1)
        WriteShown(line, Field::Caption, factor.wcName);
    else
        SetMasterStringValue(line, Field::Caption, FormatLineFactorsText(line));
    SetLinePropertyDouble(line, Field::Value, factorLine->dblDirectTotal);
    return true;
}

bool CExpenseTabrelon::SetupTransportLine(IFormLine* line)
{
    const EXP_MATERIAL* material = RecordOf<EXP_MATERIAL>(line);
    if (!material)
        return false;
    const UnitDigits digits = SetupUnitPriceDigits(*this, line);
    UpdateCells(*this, line, Field::MaterialQuantity, digits.number);
    SetupMaterialTexts(*this, line, *material, (line->GetCalcFlags() & kBracketedTransport) != 0);
    SetLinePropertyDouble(line, Field::Total, material->dblTotal);
    SetLineNumber(*this, line, Field::MaterialQuantity, material->dblQuantity);
    return true;
}

bool CExpenseTabrelon::SetupLoadingLine(IFormLine* line)
{
    const EXP_MATERIAL* material = RecordOf<EXP_MATERIAL>(line);
    if (!material)
        return false;
    const UnitDigits digits = SetupUnitPriceDigits(*this, line);
    UpdateCells(*this, line, Field::MaterialQuantity, digits.number);
    SetupMaterialTexts(*this, line, *material, (line->GetCalcFlags() & kBracketedLoading) != 0);
    SetLinePropertyDouble(line, Field::Total, material->dblTotal);
    SetLineNumber(*this, line, Field::MaterialQuantity, material->dblQuantity);
    return true;
}

bool CExpenseTabrelon::SetupMachineLine(IFormLine* line)
{
    const EXP_MACHINE2* machine = RecordOf<EXP_MACHINE2>(line);
    if (!machine)
        return false;
    const UnitDigits digits = SetupUnitPriceDigits(*this, line);
    UpdateCells(*this, line, Field::Quantity, digits.number);
    WriteCode(line, machine->wcCode, machine->fUsed == UM_UNUSED_BASE);
    WriteShown(line, Field::Name, machine->wcName);
    WriteShown(line, Field::Unit, machine->wcUnit);
    SetLineNumber(*this, line, Field::Quantity, machine->dblQuantity);
    SetLineNumber(*this, line, Field::UnitPrice, machine->dblPrice);
    SetLinePropertyDouble(line, Field::Total, machine->dblSuperTotal);
    return true;
}

bool CExpenseTabrelon::ApplyExpenseCalcItem(IFormLine* line, LINE_CALC_ITEM& item)
{
    if (!line)
        return false;
    SetLinePropertyDouble(line, Field::UnitPrice, item.dblResults1[kUnitCostResult]);
    SetLinePropertyDouble(line, Field::Total, item.dblResults2[kCurrentCostResult]);
    SetMasterStringValue(line, Field::TextUnderCode,
                         item.pTexts[kTextUnderCode] ? item.pTexts[kTextUnderCode] : "");
    SetMasterStringValue(line, Field::TextUnderName,
                         item.pTexts[kTextUnderName] ? item.pTexts[kTextUnderName] : "");
    return true;
}
