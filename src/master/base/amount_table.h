#pragma once

// The amounts of a master: values by (definer, two job kinds, amount type), with the generation before the
// last rebuild, so that the document hears which amount types changed.

#include "common/stored_form.h"
#include "host/master_protocol.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CStreamReader;
class CStreamWriter;

template <>
struct StoredForm<AMOUNT_KEY> : RawStoredForm<AMOUNT_KEY>
{
};

/// Field by field, definer first, as signed numbers.
struct AmountKeyLess
{
    bool operator()(const AMOUNT_KEY& a, const AMOUNT_KEY& b) const;
};

/// Told the table's column id and an amount type whose values changed.
using AmountNotice = std::function<void(int column, int type)>;

class CStdMasterAmount
{
public:
    /// The highest amount type; stored tables with a higher one are damaged.
    static constexpr int kLastType = 67;

    /// `column` is 10 for the amounts and 11 for the factor amounts, and the code of the table's notices.
    CStdMasterAmount(int column, double defaultValue);

    int Column() const { return m_column; }
    double DefaultValue() const { return m_default; }
    bool IsModified() const { return m_modified != 0; }

    /// Non-zero when stored; a type that is negative or above `kLastType` stores nothing.
    int SetValue(const AMOUNT_KEY& key, double value);
    void SetValueOfType(int type, double value);
    void SetValueOfTypeAndDefiner(int type, int definer, double value);

    /// 0 when the value is held; otherwise 1 and `value` (may be null) gets the default.
    int GetValue(const AMOUNT_KEY& key, double* value) const;
    int GetValueOfType(int type, double* value) const;
    int GetValueOfTypeAndDefiner(int type, int definer, double* value) const;

    /// Starts a rebuild: the values become the previous generation and the table is empty.
    void BeginChange();
    /// Ends it: tells `notify` (when given) of every type whose values differ from the previous generation.
    void NotifyChanges(const AmountNotice& notify);

    int GetTypeCount() const { return static_cast<int>(m_current.size()); }
    /// The number of values of a used type, -1 for an absent or unused one.
    int GetTypeKey(int type) const;
    /// The index-th value of a type in key order: 0, or -1 when there is none or an out is null.
    int GetTypeValues(int type, int index, AMOUNT_KEY* key, double* value) const;

    /// The distinct definers of all values, ascending, replacing what the block held.
    bool GetDefiners(LineIdArray* definers) const;
    /// The distinct (job kind, job kind, type) triples, ascending, likewise.
    bool GetKeys(CountedArray<AMOUNT_TYPE_KEY>* keys) const;

    /// The current stored layout, from the stream's position on; the stream is left after the table, so
    /// that another may follow. A failure is answered, never thrown: an error's own code, E_FAIL for any
    /// other failure, a lack of memory among them. A table that fails to load stores nothing.
    HRESULT Save(IStream* stream) const;
    HRESULT Load(IStream* stream);
    /// The layout of documents older than 4.0; only values without job kinds fit in it.
    HRESULT SaveOld(IStream* stream) const;
    /// The two older layouts, read only. Loading replaces the values and tells nobody.
    HRESULT LoadOld2(IStream* stream);
    HRESULT LoadOld1(IStream* stream);

private:
    using Values = std::map<AMOUNT_KEY, double, AmountKeyLess>;

    struct TypeEntry
    {
        bool used = false;
        Values values;
        double defaultValue = 0.0;
    };
    using Generation = std::vector<TypeEntry>;

    /// The values of the older layouts, by type: the type's own value and those of its definers.
    struct OldValues
    {
        std::map<int, double> ofType;
        std::map<int, std::map<int, double>> ofDefiner;

        void Set(int type, int definer, double value);
    };

    enum class KeyForm
    {
        CheckedShort, ///< 16 bytes, each key of its group's type: what this module writes
        Long,         ///< 20 bytes, of an earlier writer
        Short,        ///< 16 bytes, whatever the group header
    };

    const TypeEntry* FindUsed(int type) const;
    static bool Differ(const TypeEntry& a, const TypeEntry& b);

    HRESULT SaveWith(IStream* stream, void (CStdMasterAmount::*write)(CStreamWriter&) const) const;
    void Write(CStreamWriter& out) const;
    void WriteOld(CStreamWriter& out) const;
    HRESULT LoadOld(IStream* stream, bool (*read)(CStreamReader&, OldValues&));
    static bool ReadTable(CStreamReader& in, KeyForm form, Values& values);
    static bool ReadOld2(CStreamReader& in, OldValues& old);
    static bool ReadOld1(CStreamReader& in, OldValues& old);
    void TakeOver(const OldValues& old);

    int m_modified = 0;
    int m_column;
    double m_default;
    Generation m_previous;
    Generation m_current;
};
