#pragma once

// The kinds of the regional master's special lines: under a rate, up to eight lines that each show one figure
// of it. The MTSN master knows these kinds, which its kind tests, its dumps and its steps of the universal
// lines name, but never makes a line of them; what each line is and holds is the regional master's
// (master/regional/msk_special_lines.h).

/// The kinds of the regional master's special lines, after those of the MTSN master (mtsn_blocks.h).
enum RegionalLineKind : int
{
    LT_SALARY_UNIVERSAL = 25,   ///< "ЗП с НР и СП"
    LT_MACHINES_UNIVERSAL = 26, ///< "ЭМ с НР и СП"
    LT_SOIL_VOLUME = 27,
    LT_DEBRIS_MASS = 28,
    LT_OTHER_MATERIALS = 29,
    LT_OTHER_MACHINES = 30,
    LT_EQUIPMENT_MASS = 31,
    LT_OTHERS = 32,
};
