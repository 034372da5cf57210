#pragma once

// The snapshot of a child estimate's line that a summary merges with its equal ones: a line snapshot with
// the line's quantity as a caption, to which merging appends the others' ("2+5-1"), and the line's three
// reference texts.

#include "master/summary/line_snapshot.h"

#include <string>

class CExpenseMaster;
struct CQVKMaster;

namespace SnapshotKind {
constexpr int AdditionalSum = 6;
} // namespace SnapshotKind

class CResumptiveDataMetro : public CResumptiveData
{
public:
    CResumptiveDataMetro() = default;
    /// A snapshot of `line` of `master` (the master that the line belongs to).
    CResumptiveDataMetro(int kind, IFormLine* line, CQVKMaster* master);

    /// Writes the snapshot into `line` of `master`: in full, or only its caption into the quantity's field.
    void ApplyToLine(IFormLine* line, CQVKMaster* master, bool captionOnly) const;
    /// Appends the other's caption when both are of one kind that carries a quantity.
    void Merge(const CResumptiveDataMetro& other);

    const std::string& Caption() const { return m_caption; }
    const std::string& BaseCode() const { return m_baseCode; }
    const std::string& DbText() const { return m_dbText; }
    const std::string& BaseName() const { return m_baseName; }

private:
    std::string m_caption;
    std::string m_baseCode;
    std::string m_dbText;
    std::string m_baseName;
};

/// Whether a candidate is the same position as the reference. `resourcePrices` compares the labour prices of
/// a rate's resources in place of its unit values.
class MatchMetroSnapshot
{
public:
    MatchMetroSnapshot(bool resourcePrices, const CResumptiveDataMetro& reference)
        : m_resourcePrices(resourcePrices), m_reference(reference)
    {
    }
    bool operator()(const CResumptiveDataMetro& candidate) const;

private:
    bool m_resourcePrices;
    const CResumptiveDataMetro& m_reference;
};

/// The key under which equal positions are bucketed: kind, reference texts and record code.
std::wstring MetroBucketKey(const CResumptiveDataMetro& snapshot);
