// The streams of the master's own storage: its version, settings, properties, compatibility values and
// amounts; the lines are in line_tree_storage.cpp.

#include "common/host_log.h"
#include "common/quellmark_client.h"
#include "common/registry_key.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/stored_versions.h"
#include "master/base/property_values.h"
#include "master/base/standard_master.h"
#include "platform/archive_exception.h"

namespace {

constexpr wchar_t kVersionStream[] = L"VERSION";
constexpr wchar_t kSettingsStream[] = L"Settings";
constexpr wchar_t kPropertiesStream[] = L"StdMasterProp";
constexpr wchar_t kCompatibility36Stream[] = L"COMPATIBLE_36";
constexpr wchar_t kCompatibility40Stream[] = L"COMPATIBLE_40";
constexpr wchar_t kCompatibility41Stream[] = L"COMPATIBLE_41";
constexpr wchar_t kAmountsStream[] = L"StdMasterAmount3";
// Documents older than 4.0 read their amounts from here.
constexpr wchar_t kOldAmountsStream[] = L"StdMasterAmount2";
constexpr wchar_t kFirstAmountsStream[] = L"StdMasterAmount";

constexpr int32_t kEndOfProperties = -1;
constexpr int kLostLinesKind = 4;

uint64_t StreamPosition(IStream* stream)
{
    ULARGE_INTEGER position{};
    return SUCCEEDED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position)) ? position.QuadPart : 0;
}

uint64_t StreamSize(IStream* stream)
{
    STATSTG status{};
    return SUCCEEDED(stream->Stat(&status, STATFLAG_NONAME)) ? status.cbSize.QuadPart : 0;
}

/// The value a stream holds, or `fallback` when the stream is missing or too short; the host's log hears of a
/// short one.
template <class T>
T ReadOr(IStorage* storage, const wchar_t* name, T fallback)
{
    try {
        const ComPtr<IStream> stream = TryOpenSubStream(storage, name);
        return stream ? CStreamReader(stream).Read<T>() : fallback;
    } catch (const ECOMError&) {
        return fallback;
    }
}

} // namespace

void CStandardMaster::Save(IStorage* storage)
{
    if (!storage)
        return;
    // The host's save fails only with an ECOMError, whichever step fails, a derived master's own among them;
    // the streams written before stay.
    try {
        SaveVersion(storage);
        SaveSettings(storage);
        SaveProperties(storage);
        SaveCompatibility36(storage);
        SaveCompatibility40(storage);
        SaveCompatibility41(storage);
        SaveAmounts(storage);
        SaveLineTree(storage);
    } catch (...) {
        ThrowCurrentExceptionAsCOMError();
    }
}

void CStandardMaster::Load(IStorage* storage, ICopyContext*)
{
    if (!storage)
        return;
    LoadVersion(storage);
    LoadSettings(storage);
    LoadProperties(storage);
    LoadCompatibility36(storage);
    LoadCompatibility40(storage);
    LoadCompatibility41(storage);
    LoadAmounts(storage);
    if (const int32_t lost = LoadLineTree(storage); lost > 0)
        ReportLostLines(lost);
}

void CStandardMaster::ReportLostLines(int32_t lost)
{
    CLSID classId{};
    GetClassID(&classId);
    ReportToHostLogA(
        StrFormat("В связи с нарушением структуры документа в расчете %s формы %s были утеряны строки - %d.",
                  GetClassDisplayName(classId).c_str(), m_formProxy.GetFormName().c_str(), lost),
        kLostLinesKind);
}

bool CStandardMaster::SaveVersion(IStorage* storage)
{
    if (!storage)
        return false;
    WriteStreamValue(storage, kVersionStream, GetDataVersion());
    return true;
}

uint32_t CStandardMaster::LoadVersion(IStorage* storage)
{
    m_loadedVersion = ReadOr<uint32_t>(storage, kVersionStream, 0);
    if (!IsCurrentVersion())
        RefuseVersion();
    return m_loadedVersion;
}

void CStandardMaster::RefuseVersion()
{
    throw CArchiveException(CArchiveException::badSchema);
}

bool CStandardMaster::SaveSettings(IStorage* storage)
{
    if (!storage)
        return false;
    CStreamWriter out(CreateSubStream(storage, kSettingsStream));
    out.Write(m_masterId);
    out.Write(m_month);
    out.Write(m_year);
    out.Write(m_section);
    // Money before number, unlike the precision operations.
    out.Write(m_moneyDigits);
    out.Write(m_numberDigits);
    out.Write(m_calcSuspended);
    out.Flush();
    return true;
}

bool CStandardMaster::LoadSettings(IStorage* storage)
{
    if (!storage)
        return false;
    // A damaged stream keeps what was read before the damage, which the storage helpers have reported; the
    // rest of the storage is read all the same.
    try {
        CStreamReader in(OpenSubStream(storage, kSettingsStream));
        // The master id is the document's to give; the stored one is not taken back.
        in.Read<int32_t>();
        in.Read(m_month);
        in.Read(m_year);
        in.Read(m_section);
        in.Read(m_moneyDigits);
        in.Read(m_numberDigits);
        in.Read(m_calcSuspended);
    } catch (const ECOMError&) {
    }
    SetMasterPropertyMonthYear(this, Property::BaseDate, m_month, m_year);
    return true;
}

bool CStandardMaster::SaveProperties(IStorage* storage)
{
    if (!storage)
        return false;
    ComPtr<IStream> stream;
    for (const CPropertyTable::Table table : {m_properties.First(), m_properties.Second()}) {
        const bool first = table.data() == m_properties.First().data();
        for (const PROPERTY_DESCRIPTOR& descriptor : table) {
            if (!(descriptor.iFlags & (PropertyFlag::Kept | PropertyFlag::Stored)))
                continue;
            if (!stream)
                stream = CreateSubStream(storage, kPropertiesStream);
            ComPtr<IQVCellData> value;
            ThrowIfFailed(GetProperty(descriptor.iID, value.Put()));
            if (!value)
                continue;
            const ComPtr<IPersistStream> persist = QueryOrThrow<IPersistStream>(value);
            CLSID classId{};
            persist->GetClassID(&classId);
            int32_t id = descriptor.iID;
            if (first)
                OnPropertySaving(&id);
            WriteStreamExact(stream.Get(), &id, sizeof id);
            WriteStreamExact(stream.Get(), &classId, sizeof classId);
            CheckResultWithErrorInfo(persist->Save(stream.Get(), TRUE), persist);
        }
    }
    if (stream)
        WriteStreamExact(stream.Get(), &kEndOfProperties, sizeof kEndOfProperties);
    return true;
}

bool CStandardMaster::LoadProperties(IStorage* storage)
{
    if (!storage)
        return false;
    // Any failure ends the properties, whatever raised it: a damaged or unknown value, a watch that stops the
    // load, a value's own class. Those before it keep what they read.
    try {
        const ComPtr<IStream> stream = TryOpenSubStream(storage, kPropertiesStream);
        if (!stream)
            return true;
        for (;;) {
            int32_t id = 0;
            ThrowIfFailed(ReadStreamExact(stream.Get(), &id, sizeof id));
            if (id == kEndOfProperties)
                break;
            CLSID classId{};
            ThrowIfFailed(ReadStreamExact(stream.Get(), &classId, sizeof classId));
            const ComPtr<IQVCellData> value = CreateHostObjectOrThrow<IQVCellData>(classId);
            value->SetRounder(m_rounder.Get());
            ComPtr<IPersistStream> persist;
            CheckResultWithErrorInfo(value->QueryInterface(IID_IPersistStream, persist.PutVoid()), value);
            if (m_loadEvents)
                CheckResultWithErrorInfo(m_loadEvents->BeforePropertyLoad(this, value.Get(), stream.Get()),
                                         m_loadEvents);
            CheckResultWithErrorInfo(persist->Load(stream.Get()), persist);
            if (m_loadEvents)
                CheckResultWithErrorInfo(m_loadEvents->AfterPropertyLoad(this, value.Get(), stream.Get()),
                                         m_loadEvents);
            OnPropertyLoaded(&id);
            SetProperty(id, value.Get());
        }
    } catch (...) {
    }
    return true;
}

bool CStandardMaster::SaveCompatibility36(IStorage* storage)
{
    if (!storage)
        return false;
    WriteStreamValue(storage, kCompatibility36Stream, m_compatibility36);
    return true;
}

bool CStandardMaster::LoadCompatibility36(IStorage* storage)
{
    if (!storage)
        return false;
    m_compatibility36 = ReadOr<int32_t>(storage, kCompatibility36Stream, 0);
    return true;
}

bool CStandardMaster::SaveCompatibility40(IStorage* storage)
{
    if (!storage)
        return false;
    WriteStreamValue(storage, kCompatibility40Stream, m_compatibility40);
    return true;
}

bool CStandardMaster::LoadCompatibility40(IStorage* storage)
{
    if (!storage)
        return false;
    m_compatibility40 = ReadOr<int32_t>(storage, kCompatibility40Stream, Compatibility40Flag::OldPrecision);
    return true;
}

bool CStandardMaster::SaveCompatibility41(IStorage* storage)
{
    if (!storage)
        return false;
    WriteStreamValue(storage, kCompatibility41Stream,
                     static_cast<int32_t>(m_compatibilitySwitches.GetActive()));
    return true;
}

bool CStandardMaster::LoadCompatibility41(IStorage* storage)
{
    if (!storage)
        return false;
    m_compatibilitySwitches.Assign(
        static_cast<uint32_t>(ReadOr<int32_t>(storage, kCompatibility41Stream, 0)));
    return true;
}

bool CStandardMaster::SaveAmounts(IStorage* storage)
{
    if (!storage)
        return false;
    // A table that is not written in full leaves a damaged stream, which must not count as saved.
    const auto save = [&](const wchar_t* name, auto write) {
        const ComPtr<IStream> stream = CreateSubStream(storage, name);
        ThrowIfFailed((m_amounts.*write)(stream.Get()));
        ThrowIfFailed((m_factorAmounts.*write)(stream.Get()));
    };
    save(kAmountsStream, &CStdMasterAmount::Save);
    if (DocumentVersion() < StoredVersion::V400)
        save(kOldAmountsStream, &CStdMasterAmount::SaveOld);
    return true;
}

bool CStandardMaster::LoadAmounts(IStorage* storage)
{
    if (!storage)
        return false;
    // Only a stream that is missing falls back on an older one. A damaged table stays empty, as does the one
    // after it, whose start is then unknown; the host's log says so.
    const auto load = [&](const wchar_t* name, auto read) {
        const ComPtr<IStream> stream = TryOpenSubStream(storage, name);
        if (!stream)
            return false;
        for (CStdMasterAmount* table : {&m_amounts, &m_factorAmounts}) {
            const uint64_t start = StreamPosition(stream.Get());
            if (const HRESULT code = (table->*read)(stream.Get()); FAILED(code)) {
                ReportReadFailure(stream.Get(), static_cast<ULONG>(StreamSize(stream.Get()) - start),
                                  ECOMError(code));
                break;
            }
        }
        return true;
    };
    load(kAmountsStream, &CStdMasterAmount::Load) || load(kOldAmountsStream, &CStdMasterAmount::LoadOld2) ||
        load(kFirstAmountsStream, &CStdMasterAmount::LoadOld1);
    return true;
}

HRESULT CStandardMaster::SetLoadEventSink(IMasterLoadEvents* sink)
{
    if (!sink)
        return E_POINTER;
    if (sink != m_loadEvents)
        m_loadEvents = sink;
    return S_OK;
}

HRESULT CStandardMaster::GetLoadEventSink(IMasterLoadEvents** sink)
{
    if (!sink)
        return E_POINTER;
    *sink = ComPtr(m_loadEvents).Detach();
    return S_OK;
}

bool CStandardMaster::ApplyCompatibilitySwitch(IUnknown* object, bool which)
{
    const ComPtr<IFieldValue> field = QueryAs<IFieldValue>(object);
    return field && ApplyCompat40Flag(field.Get(), which);
}

bool CStandardMaster::ApplyCompat40Flag(IFieldValue* object, bool which)
{
    if (!object)
        return false;
    const int32_t flag = (m_compatibility40 & Compatibility40Flag::OldPrecision) ? 0 : 1;
    return (which ? object->QuerySecondState(flag) : object->QueryFirstState(flag)) == S_OK;
}
