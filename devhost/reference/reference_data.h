#pragma once

// What the stand-in reference-database server holds: bases of rates, prices, indices, indirect costs and
// technical parts, each indexed by code. Tests change it freely between calls of the module.

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devhost {

/// A rate, resource, job kind or coefficient of a base, as the server hands it out.
struct RefItem
{
    int id = -1;
    /// The resource kind of a resource, the type of a job kind or coefficient.
    int kind = -1;
    int status = 0; ///< Of a material.
    int flags = 0;  ///< Of a coefficient.
    int variant = 0;
    std::map<int, double> numbers;
    std::map<int, std::wstring> texts;

    std::wstring Code() const;
    RefItem& Number(int number, double value);
    RefItem& Text(int text, std::wstring value);
};

struct RefRate
{
    RefItem item;
    std::vector<RefItem> resources[3]; ///< Materials, machines, labour.
    std::vector<RefItem> factors;
};

struct RefJobKind
{
    RefItem item;
    std::vector<RefItem> factors;
    std::vector<std::wstring> subEntries; ///< "first|second".
    std::vector<RefItem> corrections;
    std::vector<RefItem> norms;
    std::vector<std::wstring> rateCodes;     ///< The rates that propose it.
    std::vector<std::wstring> resourceNames; ///< The resources that propose it.
};

struct RefBase
{
    int id = 0;
    int kind = 0;
    std::wstring code;
    std::wstring name;
    std::wstring group;
    SYSTEMTIME date{};
    int flags = 0;
    int modelClass = 1;
    int partType = -1;
    /// In the order that the base lists them.
    std::vector<std::pair<std::string, std::wstring>> properties;

    std::map<std::wstring, RefRate> rates;
    std::map<int, RefItem> resources;
    std::map<int, RefJobKind> jobKinds;
    /// The job kind that the base prefers for a code, where it is not the first that the code proposes; -1
    /// prefers none. The id need not be one of those proposed.
    std::map<std::wstring, int> preferredJobKinds;
    std::vector<RefItem> corrections;
    std::map<std::wstring, std::vector<RefItem>> resourceFactors;

    const std::wstring* Property(const std::string& name) const;
    /// The rate that has that id; null when none.
    const RefRate* RateById(int rateId) const;
    /// The resource of a rate with that id; null when none.
    const RefItem* RateResourceById(int resourceId, int kind) const;
};

/// A coefficient of a base, applied per component, with every multiplier `k`.
RefItem RefFactor(int id, int type, std::wstring code, std::wstring name, double k);

/// An entry of the positions buffer: a rate or resource of a base.
struct BufferedPosition
{
    int baseId;
    bool isRate;
    std::wstring rateCode; ///< For a rate.
    int resourceId = -1;   ///< For a resource.
    int kind = -1;         ///< For an entry of an unknown kind, say.
};

struct ReferenceData
{
    std::vector<RefBase> bases;
    std::map<int, int> current; ///< Base id by kind.
    std::vector<BufferedPosition> buffer;

    RefBase* BaseById(int id);
    RefBase* BaseByCode(const std::wstring& code);
    RefBase* CurrentBase(int kind);

    /// Two normative bases of 2020 and 2024, each with rates, prices, index and indirect-cost bases, and a
    /// general technical part.
    static ReferenceData Sample();
};

// The codes of the sample.
namespace sample {
inline constexpr wchar_t kRates2020[] = L"РБ-2020-1-13-0-0-0-0-1";
inline constexpr wchar_t kRates2024[] = L"РБ-2024-1-13-0-0-0-0-1";
inline constexpr wchar_t kPrices2020[] = L"ЦБ-2020-1-35-0-0-0-0-1";
inline constexpr wchar_t kPrices2024[] = L"ЦБ-2024-1-35-0-0-0-0-1";
inline constexpr wchar_t kIndices2020[] = L"ИБ-2020-030-0-0-0-0-0-1";
inline constexpr wchar_t kIndirect2020[] = L"НР-2020-1-0-0-0-0-0-1";
inline constexpr wchar_t kTechParts[] = L"ТЧ-2020-0-0-0-0-0-0-1";
inline constexpr int kRates2020Id = 1;
inline constexpr int kRates2024Id = 2;
inline constexpr int kPrices2020Id = 3;
inline constexpr int kPrices2024Id = 4;
inline constexpr int kIndices2020Id = 5;
inline constexpr int kIndirect2020Id = 6;
inline constexpr int kTechPartsId = 7;

/// A rate with two materials, a machine and two labour entries; in both rate bases.
inline constexpr wchar_t kExcavation[] = L"01-01-001-01";
/// A rate with one material and one labour entry; only in the 2020 base.
inline constexpr wchar_t kBackfill[] = L"01-01-002-01";
/// Only in the 2024 base.
inline constexpr wchar_t kConcrete[] = L"06-01-001-01";

inline constexpr wchar_t kWater[] = L"101-0001";
inline constexpr wchar_t kForgings[] = L"101-0782";
inline constexpr wchar_t kExcavator[] = L"020101";
inline constexpr wchar_t kWorker[] = L"1-100-30";
inline constexpr wchar_t kTransport[] = L"310-01";
inline constexpr wchar_t kLoading[] = L"320-01";
inline constexpr int kWaterId = 301;
inline constexpr int kForgingsId = 302;
inline constexpr int kExcavatorId = 401;
inline constexpr int kWorkerId = 501;
inline constexpr int kTransportId = 601;
inline constexpr int kLoadingId = 701;
/// The ids of the excavation rate and of its water in the 2020 rate base.
inline constexpr int kExcavationId = 101;
inline constexpr int kRateWaterId = 1001;
inline constexpr int kEarthWorksId = 51;
inline constexpr int kMechanisedEarthWorksId = 61;
} // namespace sample

} // namespace devhost
