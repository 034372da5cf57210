#pragma once

// The properties of a master: two static tables of descriptors, which derived constructors install, and the
// value objects the master keeps for them.

#include "host/host_values.h"
#include "platform/com_ptr.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

/// One property of a master.
struct PROPERTY_DESCRIPTOR
{
    const wchar_t* pName; ///< The caption the host shows.
    int32_t iID;
    const GUID* pClass;      ///< The class of the property's value object.
    int32_t iFlags;          ///< PropertyFlag bits.
    const wchar_t* pDefault; ///< The initial text of a new value object; may be null.
};

namespace PropertyFlag {
/// Handed to the host only.
constexpr int32_t HostFlags = 0x03;
/// Of the host's flags: the host shows the property among the table's own; the others are the table's keys.
constexpr int32_t Shown = 0x01;
/// The master keeps the value object and stores it.
constexpr int32_t Kept = 0x08;
/// The value lives in fields of the master.
constexpr int32_t Computed = 0x10;
/// Stored like a kept one.
constexpr int32_t Stored = 0x20;
/// Hand out no value object when it is neither kept nor computed.
constexpr int32_t NoValue = 0x80;
/// Takes the default of all masters from the settings.
constexpr int32_t CommonDefault = 0x100;
/// Takes the default of masters of its settings section.
constexpr int32_t TypeDefault = 0x800;
} // namespace PropertyFlag

class CPropertyTable
{
public:
    using Table = std::span<const PROPERTY_DESCRIPTOR>;

    /// The tables are static; the second one wins where both describe an id.
    void SetFirst(Table table) { m_first = table; }
    void SetSecond(Table table) { m_second = table; }
    Table First() const { return m_first; }
    Table Second() const { return m_second; }

    /// The descriptor of the id, from the second table before the first; null when there is none.
    const PROPERTY_DESCRIPTOR* Find(int32_t id) const;
    const PROPERTY_DESCRIPTOR* FindInFirst(int32_t id) const;
    /// The ids of both tables, ascending, each once.
    std::vector<int32_t> Ids() const;

    /// The kept value of an id; null when none is kept.
    IQVCellData* Value(int32_t id) const;
    bool HasValues() const { return !m_values.empty(); }
    /// Keeps `value` for the id in place of any other.
    void Keep(int32_t id, ComPtr<IQVCellData> value) { m_values[id] = std::move(value); }
    void Drop(int32_t id) { m_values.erase(id); }

private:
    Table m_first;
    Table m_second;
    std::map<int32_t, ComPtr<IQVCellData>> m_values;
};

/// Two descriptors of an id say the same: class, flags, and name and default text but for case.
bool DescribeAlike(const PROPERTY_DESCRIPTOR& a, const PROPERTY_DESCRIPTOR& b);
