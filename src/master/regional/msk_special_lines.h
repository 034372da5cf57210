#pragma once

// What each special line of a regional rate is: its caption, the figure of the rate it stands for, the
// blocks it holds and the stream that keeps it in a line's sub-storage.

#include "host/line_records.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/regional_line_kinds.h"

#include <cstdint>

/// The resource of its rate that a special line stands for: the first of the list with the usage, or with
/// the code when one is given.
struct SpecialLineSource
{
    enum class List
    {
        /// The line stands for no resource.
        None,
        Materials,
        Machines,
    };
    List list = List::None;
    std::uint8_t usage = 0;
    const wchar_t* code = nullptr;
};

/// The blocks of a special line: its material record, and its component as the second.
namespace SpecialLineBlock {
constexpr int Material = 0;
constexpr int Component = 1;
} // namespace SpecialLineBlock

struct SpecialLineKind
{
    /// What the second block, the line's component, starts from; None: the line has no second block.
    enum class Component
    {
        None,
        /// The rate's unit wages.
        Salary,
        /// The rate's unit machine operation.
        Machines,
        /// Nothing: price 0 and the three coefficients 1.0.
        Neutral,
    };
    int32_t kind;
    const wchar_t* caption;
    SpecialLineSource source;
    Component component;
    /// Whether the line keeps the number of its resource in the rate; else 0.
    bool keepsPosition;
    /// The stream of the line's sub-storage.
    const wchar_t* stream;
};

namespace SpecialLines {

/// The usage of the equipment whose mass the equipment-mass line shows.
constexpr std::uint8_t kEquipmentMassUsage = 11;

using Source = SpecialLineSource;
using List = SpecialLineSource::List;
using Component = SpecialLineKind::Component;

inline constexpr SpecialLineKind kSalaryUniversal{LT_SALARY_UNIVERSAL, L"ЗП с НР и СП", {},
                                                  Component::Salary,   false,           L"SalaryUniversal"};
inline constexpr SpecialLineKind kMachinesUniversal{
    LT_MACHINES_UNIVERSAL, L"ЭМ с НР и СП", {}, Component::Machines, false, L"MachinesUniversal"};
inline constexpr SpecialLineKind kSoilVolume{
    LT_SOIL_VOLUME,  L"Объем грунта", {List::Materials, UM_GROUND_SOIL},
    Component::None, false,           L"SoilVolume"};
inline constexpr SpecialLineKind kDebrisMass{
    LT_DEBRIS_MASS,  L"Масса мусора", {List::Materials, UM_DEBRIS_MASS},
    Component::None, false,           L"DebrisMass"};
inline constexpr SpecialLineKind kOtherMaterials{
    LT_OTHER_MATERIALS, L"Прочие материалы", {List::Materials, 0, L"0000000000"}, Component::None, true,
    L"OtherMaterials"};
inline constexpr SpecialLineKind kOtherMachines{
    LT_OTHER_MACHINES, L"Прочие машины", {List::Machines, 0, L"000000"}, Component::None, false,
    L"OtherMachines"};
inline constexpr SpecialLineKind kEquipmentMass{
    LT_EQUIPMENT_MASS, L"Масса оборудования", {List::Materials, kEquipmentMassUsage}, Component::None, false,
    L"EquipmentMass"};
inline constexpr SpecialLineKind kOthers{LT_OTHERS,          L"Прочие", {List::Materials, 0, L"0.0-0-0"},
                                         Component::Neutral, true,      L"Others"};

} // namespace SpecialLines
