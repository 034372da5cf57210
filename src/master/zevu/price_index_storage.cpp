// What the price-index layer keeps with the master: the PI mode in the master's own storage, and the
// average machinist grade and the PI mode beside the table in the document storage.

#include "common/host_log.h"
#include "common/host_objects.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "host/line_kinds.h"
#include "host/message_log.h"
#include "host/stored_versions.h"
#include "master/expense/expense_master_ex.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/persist/plain_streams.h"
#include "master/zevu/expense_master_pi.h"
#include "master/zevu/line_fields.h"
#include "master/zevu/pi_mode_guards.h"

namespace {

constexpr wchar_t kModeStream[] = L"ExpenseMasterPI";
constexpr wchar_t kGradeValue[] = L"MachAvg";
constexpr wchar_t kModeValue[] = L"RoundFormulaCell";

/// A value of the document storage, swallowing its failure once the storage helpers have posted it.
template <class T>
bool TryLoadValue(IStorage* storage, const wchar_t* name, T& value)
{
    try {
        value = ReadStreamValue<T>(storage, name);
        return true;
    } catch (const ECOMError&) {
        return false;
    }
}

} // namespace

void CExpenseMasterPI::Save(IStorage* storage)
{
    CExpenseMasterEx::Save(storage);
    const ComPtr<IStream> stream = CreatePlainStream(storage, kModeStream);
    if (!stream) {
        ReportToHostLog(WideView(L"Сбой #1 при сохранении ExpenseMasterPI"), LogKind::Failure);
        return;
    }
    CStreamWriter(stream).Write(static_cast<uint8_t>(m_priceIndex.m_bRoundFormulaCell ? 1 : 0));
}

void CExpenseMasterPI::Load(IStorage* storage, ICopyContext* registry)
{
    bool mode = false;
    if (const ComPtr<IStream> stream = storage ? TryOpenSubStream(storage, kModeStream) : nullptr) {
        // An empty stream leaves the mode as it was.
        mode = m_priceIndex.m_bRoundFormulaCell;
        CStreamReader(stream).TryRead(mode);
    }
    m_priceIndex.m_bRoundFormulaCell = mode;
    {
        const CPIModeGuard modeOff(m_priceIndex);
        const CQuietWrite quiet(*this);
        CExpenseMasterEx::Load(storage, registry);
    }
    if (storage && LoadedVersion() < StoredVersion::V400 && IsOldDocumentRecalcAllowed()) {
        SetupAllExpenseLines(*this);
        SetCompatibility40(Compatibility40() | Compatibility40Flag::OldRatesSetUpAgain);
        Recalculate();
    }
}

bool CExpenseMasterPI::SaveDocumentValues(IStorage* storage)
{
    if (!storage)
        return false;
    try {
        WriteStreamValue(storage, kGradeValue, Options().averageMachinistGrade);
    } catch (const ECOMError&) {
        return false;
    }
    try {
        const ComPtr<IStream> stream = CreateSubStream(storage, kModeValue);
        CStreamWriter(stream).Write(static_cast<uint8_t>(m_priceIndex.m_bRoundFormulaCell ? 1 : 0));
        ThrowIfFailed(stream->Commit(STGC_DEFAULT));
    } catch (const ECOMError&) {
        return false;
    }
    return true;
}

bool CExpenseMasterPI::LoadDocumentValues(IStorage* storage)
{
    if (!storage)
        return false;
    TryLoadValue(storage, kGradeValue, Options().averageMachinistGrade);
    TryLoadValue(storage, kModeValue, m_priceIndex.m_bRoundFormulaCell);
    return true;
}

void CExpenseMasterPI::LoadDocumentMachineAux(IStorage* storage)
{
    LoadMachineAux(storage);
}

void CExpenseMasterPI::RunLineLoad(const std::function<void()>& readLines)
{
    const COuterPIModeGuard outer(m_priceIndex);
    const CPIModeGuard modeOff(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    readLines();
}
