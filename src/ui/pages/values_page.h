#pragma once

#include "common/property_page.h"

#include <string>
#include <vector>

/// One row of a values page.
struct ShownValue
{
    std::string name;
    std::string value;
};

/// A page that shows the main values of its line or of its master, read-only, as a list of names and values.
/// A derived page gives the rows; they are read when the page's window is made.
class CValuesPage : public CDlgPropBaseTamsorel
{
public:
    CValuesPage(std::string title, CCategoryIdentifier category);

protected:
    virtual std::vector<ShownValue> Values() const = 0;

    bool OnInitDialog() override;
};
