#pragma once

// The line groups that a table answers the host, every group in full, in the order it gives them.

#include "host/master_protocol.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <utility>
#include <vector>

using KindAndVariant = std::pair<int32_t, int32_t>;

/// Every group of the table, from group 0 up to the first number that the table refuses; each key as its kind
/// (the type id less `base`) and variant.
inline std::vector<std::vector<KindAndVariant>> LineGroupsOf(CQVKMaster& table, int32_t base)
{
    std::vector<std::vector<KindAndVariant>> groups;
    for (int32_t number = 0;; ++number) {
        TaskArray<LINE_TYPE_KEY> keys;
        const HRESULT result = table.GetLineTypesOfGroup(number, keys.Put());
        if (result == E_FAIL) {
            EXPECT_EQ(keys.size(), 0u) << "a refused group holds no keys";
            return groups;
        }
        EXPECT_EQ(result, S_OK) << "group " << number;
        auto& group = groups.emplace_back();
        for (const LINE_TYPE_KEY& key : keys) {
            EXPECT_EQ(key.iSubID, 0) << "group " << number;
            group.emplace_back(key.iTypeID - base, key.iKey);
        }
        if (number > 64) {
            ADD_FAILURE() << "no group is refused";
            return groups;
        }
    }
}

/// The table's line types that none of `listed` names, in the table's order: the last group of a table.
inline std::vector<KindAndVariant> LineTypesBut(CQVKMaster& table, int32_t base,
                                                const std::vector<std::vector<KindAndVariant>>& listed)
{
    TaskArray<LINE_TYPE_KEY> keys;
    EXPECT_EQ(table.GetLineTypes(keys.Put()), S_OK);
    std::vector<KindAndVariant> others;
    for (const LINE_TYPE_KEY& key : keys) {
        const KindAndVariant type{key.iTypeID - base, key.iKey};
        bool inAGroup = false;
        for (const auto& group : listed)
            for (const KindAndVariant& named : group)
                inAGroup |= named == type;
        if (!inAGroup)
            others.push_back(type);
    }
    return others;
}
