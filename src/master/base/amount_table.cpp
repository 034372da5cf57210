#include "master/base/counted_arrays.h"
#include "master/base/amount_table.h"

#include "common/numbers.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"

#include <set>
#include <tuple>

namespace {

constexpr std::uint8_t kEnd = 0xFF;
constexpr std::int32_t kNoJobKind = -2;

AMOUNT_KEY KeyOf(int type, int definer)
{
    return {definer, kNoJobKind, kNoJobKind, type};
}

bool IsKnownType(std::int32_t type)
{
    return static_cast<std::uint32_t>(type) <= CStdMasterAmount::kLastType;
}

/// A value as the tables store it: a flag byte, 0 for a zero value, then the value unless it is zero.
void WriteFlaggedValue(CStreamWriter& out, double value)
{
    const std::uint8_t flag = IsNearlyEqual(value, 0.0) ? 0 : 1;
    out.Write(flag);
    if (flag)
        out.Write(value);
}

/// Leaves the stream just after what the reader took, for the data that follows the table.
void StandAfter(CStreamReader& in)
{
    ThrowIfFailed(in.Lend([](IStream*) { return S_OK; }));
}

} // namespace

bool AmountKeyLess::operator()(const AMOUNT_KEY& a, const AMOUNT_KEY& b) const
{
    return std::tie(a.iDefiner, a.iIndexJobKindID, a.iIndirectJobKindID, a.iType) <
           std::tie(b.iDefiner, b.iIndexJobKindID, b.iIndirectJobKindID, b.iType);
}

CStdMasterAmount::CStdMasterAmount(int column, double defaultValue)
    : m_column(column), m_default(defaultValue)
{
}

int CStdMasterAmount::SetValue(const AMOUNT_KEY& key, double value)
{
    // A type past the last would be saved into a table that no load takes back, with every other value.
    if (!IsKnownType(key.iType))
        return 0;
    const auto type = static_cast<std::size_t>(key.iType);
    if (m_current.size() <= type)
        m_current.resize(type + 1, TypeEntry{false, {}, m_default});
    TypeEntry& entry = m_current[type];
    if (!entry.used)
        entry = TypeEntry{true, {}, m_default};
    entry.values[key] = value;
    return 1;
}

void CStdMasterAmount::SetValueOfType(int type, double value)
{
    SetValue(KeyOf(type, 0), value);
}

void CStdMasterAmount::SetValueOfTypeAndDefiner(int type, int definer, double value)
{
    SetValue(KeyOf(type, definer), value);
}

int CStdMasterAmount::GetValue(const AMOUNT_KEY& key, double* value) const
{
    if (const TypeEntry* entry = FindUsed(key.iType)) {
        if (const auto found = entry->values.find(key); found != entry->values.end()) {
            if (value)
                *value = found->second;
            return 0;
        }
    }
    if (value)
        *value = m_default;
    return 1;
}

int CStdMasterAmount::GetValueOfType(int type, double* value) const
{
    return GetValue(KeyOf(type, 0), value);
}

int CStdMasterAmount::GetValueOfTypeAndDefiner(int type, int definer, double* value) const
{
    return GetValue(KeyOf(type, definer), value);
}

void CStdMasterAmount::BeginChange()
{
    m_previous = std::exchange(m_current, {});
    m_modified = 1;
}

void CStdMasterAmount::NotifyChanges(const AmountNotice& notify)
{
    m_modified = 0;
    for (std::size_t type = 0; type < m_current.size(); ++type) {
        if (!m_current[type].used)
            continue;
        const bool wasUsed = type < m_previous.size() && m_previous[type].used;
        if ((!wasUsed || Differ(m_current[type], m_previous[type])) && notify)
            notify(m_column, static_cast<int>(type));
        if (wasUsed)
            m_previous[type].used = false;
    }
    // Types that are gone.
    for (std::size_t type = 0; type < m_previous.size(); ++type) {
        if (m_previous[type].used && notify)
            notify(m_column, static_cast<int>(type));
    }
}

bool CStdMasterAmount::Differ(const TypeEntry& a, const TypeEntry& b)
{
    // Values gained or lost at the end change the type as much as changed ones.
    if (a.values.size() != b.values.size())
        return true;
    for (auto x = a.values.begin(), y = b.values.begin(); x != a.values.end(); ++x, ++y) {
        if (AmountKeyLess()(x->first, y->first) || AmountKeyLess()(y->first, x->first) ||
            !IsNearlyEqual(x->second, y->second))
            return true;
    }
    return false;
}

const CStdMasterAmount::TypeEntry* CStdMasterAmount::FindUsed(int type) const
{
    if (type < 0 || static_cast<std::size_t>(type) >= m_current.size() || !m_current[type].used)
        return nullptr;
    return &m_current[type];
}

int CStdMasterAmount::GetTypeKey(int type) const
{
    const TypeEntry* entry = FindUsed(type);
    return entry ? static_cast<int>(entry->values.size()) : -1;
}

int CStdMasterAmount::GetTypeValues(int type, int index, AMOUNT_KEY* key, double* value) const
{
    const TypeEntry* entry = FindUsed(type);
    if (!key || !value || !entry || index < 0 || static_cast<std::size_t>(index) >= entry->values.size())
        return -1;
    const auto found = std::next(entry->values.begin(), index);
    *key = found->first;
    *value = found->second;
    return 0;
}

bool CStdMasterAmount::GetDefiners(LineIdArray* definers) const
{
    if (!definers)
        return false;
    std::set<std::int32_t> found;
    for (const TypeEntry& entry : m_current) {
        for (const auto& [key, value] : entry.values)
            found.insert(key.iDefiner);
    }
    MakeCountedArrayFromVector(*definers, std::vector(found.begin(), found.end()));
    return true;
}

bool CStdMasterAmount::GetKeys(CountedArray<AMOUNT_TYPE_KEY>* keys) const
{
    if (!keys)
        return false;
    const auto triple = [](const AMOUNT_TYPE_KEY& k) {
        return std::tie(k.iIndexJobKindID, k.iIndirectJobKindID, k.iType);
    };
    const auto less = [&](const AMOUNT_TYPE_KEY& a, const AMOUNT_TYPE_KEY& b) {
        return triple(a) < triple(b);
    };
    std::set<AMOUNT_TYPE_KEY, decltype(less)> found(less);
    for (const TypeEntry& entry : m_current) {
        for (const auto& [key, value] : entry.values)
            found.insert({key.iIndexJobKindID, key.iIndirectJobKindID, key.iType});
    }
    MakeCountedArrayFromVector(*keys, std::vector(found.begin(), found.end()));
    return true;
}

HRESULT CStdMasterAmount::Save(IStream* stream) const
{
    return SaveWith(stream, &CStdMasterAmount::Write);
}

HRESULT CStdMasterAmount::SaveWith(IStream* stream,
                                   void (CStdMasterAmount::*write)(CStreamWriter&) const) const
{
    if (!stream)
        return E_POINTER;
    return ComBoundaryWith(CurrentExceptionCodeOrFail, [&] {
        CStreamWriter out(stream);
        (this->*write)(out);
        out.Flush();
        return S_OK;
    });
}

void CStdMasterAmount::Write(CStreamWriter& out) const
{
    for (std::size_t type = 0; type < m_current.size(); ++type) {
        const TypeEntry& entry = m_current[type];
        if (!entry.used || entry.values.empty())
            continue;
        out.Write(static_cast<std::uint8_t>(type));
        for (const auto& [key, value] : entry.values) {
            WriteFlaggedValue(out, value);
            out.Write(key);
        }
        out.Write(kEnd);
    }
    out.Write(kEnd);
}

HRESULT CStdMasterAmount::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    return ComBoundaryWith(CurrentExceptionCodeOrFail, [&] {
        CStreamReader in(stream);
        const std::size_t start = in.Position();
        // This module writes 16-byte keys under a header of their own type; an earlier writer wrote 20-byte
        // keys, and its data can pass a plain 16-byte reading, as ours can pass a 20-byte one.
        for (const KeyForm form : {KeyForm::CheckedShort, KeyForm::Long, KeyForm::Short}) {
            in.SetPosition(start);
            Values values;
            if (ReadTable(in, form, values)) {
                StandAfter(in);
                for (const auto& [key, value] : values)
                    SetValue(key, value);
                return S_OK;
            }
        }
        return E_FAIL;
    });
}

bool CStdMasterAmount::ReadTable(CStreamReader& in, KeyForm form, Values& values)
{
    for (;;) {
        std::uint8_t header = 0;
        if (!in.TryRead(header))
            return false;
        if (header == kEnd)
            return true;
        for (;;) {
            std::uint8_t flag = 0;
            if (!in.TryRead(flag))
                return false;
            if (flag == kEnd)
                break;
            double value = 0.0;
            if (flag != 0 && !in.TryRead(value))
                return false;
            AMOUNT_KEY key{};
            if (form == KeyForm::Long) {
                std::int32_t ignored = 0;
                if (!in.TryRead(key.iDefiner) || !in.TryRead(key.iIndexJobKindID) ||
                    !in.TryRead(key.iIndirectJobKindID) || !in.TryRead(ignored) || !in.TryRead(key.iType))
                    return false;
            } else if (!in.TryRead(key)) {
                return false;
            }
            if (!IsKnownType(key.iType) || (form == KeyForm::CheckedShort && key.iType != header))
                return false;
            values[key] = value;
        }
    }
}

void CStdMasterAmount::OldValues::Set(int type, int definer, double value)
{
    if (definer == 0)
        ofType[type] = value;
    else
        ofDefiner[type][definer] = value;
}

HRESULT CStdMasterAmount::SaveOld(IStream* stream) const
{
    return SaveWith(stream, &CStdMasterAmount::WriteOld);
}

void CStdMasterAmount::WriteOld(CStreamWriter& out) const
{
    OldValues old;
    for (const TypeEntry& entry : m_current) {
        for (const auto& [key, value] : entry.values) {
            if (key.iIndexJobKindID < 0 && key.iIndirectJobKindID < 0)
                old.Set(key.iType, key.iDefiner, value);
        }
    }
    for (const auto& [type, value] : old.ofType) {
        out.Write(static_cast<std::uint8_t>(type));
        WriteFlaggedValue(out, value);
    }
    out.Write(kEnd);
    for (const auto& [type, definers] : old.ofDefiner) {
        out.Write(static_cast<std::uint8_t>(type));
        for (const auto& [definer, value] : definers) {
            WriteFlaggedValue(out, value);
            out.Write(static_cast<std::int32_t>(definer));
        }
        out.Write(kEnd);
    }
    out.Write(kEnd);
}

HRESULT CStdMasterAmount::LoadOld2(IStream* stream)
{
    return LoadOld(stream, &CStdMasterAmount::ReadOld2);
}

HRESULT CStdMasterAmount::LoadOld(IStream* stream, bool (*read)(CStreamReader&, OldValues&))
{
    if (!stream)
        return E_POINTER;
    return ComBoundaryWith(CurrentExceptionCodeOrFail, [&] {
        CStreamReader in(stream);
        OldValues old;
        if (!read(in, old))
            return E_FAIL;
        StandAfter(in);
        TakeOver(old);
        return S_OK;
    });
}

bool CStdMasterAmount::ReadOld2(CStreamReader& in, OldValues& old)
{
    for (;;) {
        std::uint8_t type = 0;
        if (!in.TryRead(type))
            return false;
        if (type == kEnd)
            break;
        std::uint8_t flag = 0;
        double value = 0.0;
        // A type that cannot be could not be stored again.
        if (!IsKnownType(type) || !in.TryRead(flag) || (flag != 0 && !in.TryRead(value)))
            return false;
        old.ofType[type] = value;
    }
    for (;;) {
        std::uint8_t type = 0;
        if (!in.TryRead(type))
            return false;
        if (type == kEnd)
            return true;
        if (!IsKnownType(type))
            return false;
        for (;;) {
            std::uint8_t flag = 0;
            if (!in.TryRead(flag))
                return false;
            if (flag == kEnd)
                break;
            double value = 0.0;
            std::int32_t definer = 0;
            if ((flag != 0 && !in.TryRead(value)) || !in.TryRead(definer))
                return false;
            old.Set(type, definer, value);
        }
    }
}

HRESULT CStdMasterAmount::LoadOld1(IStream* stream)
{
    return LoadOld(stream, &CStdMasterAmount::ReadOld1);
}

bool CStdMasterAmount::ReadOld1(CStreamReader& in, OldValues& old)
{
    for (;;) {
        std::int32_t type = 0;
        if (!in.TryRead(type))
            return false;
        if (type < 0)
            return true;
        std::int32_t definer = 0;
        double value = 0.0;
        // The type indexes the table, so a damaged one must not size it.
        if (!IsKnownType(type) || !in.TryRead(definer) || !in.TryRead(value))
            return false;
        old.Set(type, definer, value);
    }
}

void CStdMasterAmount::TakeOver(const OldValues& old)
{
    int types = 0;
    std::set<int> definers;
    if (!old.ofType.empty())
        types = old.ofType.rbegin()->first + 1;
    if (!old.ofDefiner.empty())
        types = std::max(types, old.ofDefiner.rbegin()->first + 1);
    for (const auto& [type, values] : old.ofDefiner) {
        for (const auto& [definer, value] : values)
            definers.insert(definer);
    }

    // The older layouts knew every type and definer at once: absent values are the default.
    BeginChange();
    for (int type = 0; type < types; ++type) {
        const auto own = old.ofType.find(type);
        SetValueOfType(type, own != old.ofType.end() ? own->second : m_default);
        const auto ofType = old.ofDefiner.find(type);
        for (const int definer : definers) {
            double value = m_default;
            if (ofType != old.ofDefiner.end()) {
                if (const auto found = ofType->second.find(definer); found != ofType->second.end())
                    value = found->second;
            }
            SetValueOfTypeAndDefiner(type, definer, value);
        }
    }
    NotifyChanges({});
}
