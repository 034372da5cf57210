#pragma once

#include "host/resource_access.h"
#include "ui/pages/new_resource.h"

#include <cstdint>
#include <span>

/// One entry of the status list of a rate's material. The two returnable kinds share one stored status and
/// differ by bit 0 of `iOldDBID`.
struct MaterialStatusChoice
{
    const char* caption;
    std::uint8_t status;
    bool generalConstruction;
};

/// The statuses that a rate's material can be given, in the order of the list.
std::span<const MaterialStatusChoice> MaterialStatusChoices();

/// The entry that a stored status and `iOldDBID` show; -1 for a status that the list does not offer.
int FindMaterialStatusChoice(std::uint8_t status, int oldDbId);

/// Writes an entry into the status and `iOldDBID`, whose other bits stay.
void ApplyMaterialStatusChoice(const MaterialStatusChoice& choice, std::uint8_t& status, int& oldDbId);

/// Adds or edits a material of a rate. In edit mode the user may also carry the edit over to the same
/// material in the other tables of the form, with the value of its component.
class CNewMaterial : public CNewResource
{
public:
    static constexpr int kNewMode = 0;
    static constexpr int kEditMode = 1;

    /// `rateLine` and `materialTemplate` may be null; the dialog holds a reference to each.
    CNewMaterial(CQVKMaster* master, int mode, IFormLine* rateLine, IMaterialTemplate* materialTemplate,
                 HWND parent = nullptr);

    double m_dblBuyPrice = 0.0;
    double m_dblComponent = 0.0;
    /// A MaterialUsage.
    std::uint8_t m_fUsed = 0;
    int m_iOldDBID = 0;
    /// The check box that carries the edit over; never set in new mode.
    bool m_bRestrictStatus = false;
    /// Set by the caller in edit mode when the master checks resource changes itself.
    bool m_bCheckResourceChangeMode = false;

    IMaterialTemplate* MaterialTemplate() const { return m_template.Get(); }

protected:
    std::string Caption() const override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;

private:
    void FillStatusList();
    void DropCarryOver();
    void ExchangeStatus(CDataExchange& exchange);

    int m_mode;
    ComPtr<IMaterialTemplate> m_template;
};
