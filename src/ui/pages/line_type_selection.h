#pragma once

#include "common/dialog_help.h"
#include "host/master_protocol.h"

#include <optional>
#include <string>
#include <vector>

/// The name under which a line type is listed.
std::string LineTypeCaption(const LINE_TYPE_RECORD& type);

/// Asks which of several line types a new line shall have. The dialog keeps its own copy of the list.
class CLineTypeSelectionDlg : public CDialogHelp
{
public:
    explicit CLineTypeSelectionDlg(std::vector<LINE_TYPE_RECORD> types, HWND parent = nullptr);

    /// The key of the type chosen with OK; false when none was chosen.
    bool GetSelectedType(LINE_TYPE_KEY& key) const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;
    void OnOK() override;

private:
    std::vector<LINE_TYPE_RECORD> m_types;
    int m_selected = 0;
    std::optional<LINE_TYPE_KEY> m_chosen;
};
