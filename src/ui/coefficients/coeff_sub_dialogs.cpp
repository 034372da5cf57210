#include "ui/coefficients/coeff_sub_dialogs.h"

#include "common/resource_proxy.h"
#include "common/text.h"
#include "platform/resource_handle.h"
#include "ui/coefficients/coefficient_ids.h"
#include "ui/coefficients/coefficient_kinds.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr char kHelpFile[] = "Corvant.hlp";

// Each mode button shares its topic with the edit that its mode opens first.
constexpr ControlHelpTopic kNoneHelp[] = {
    {IDC_COEFF_SINGLE, 0x8FFC108C},
    {IDC_COEFF_K, 0x8FFC108C},
    {IDC_COEFF_PER_COMPONENT, 0x8FFC1083},
    {IDC_COEFF_KZP, 0x8FFC1083},
    {IDC_COEFF_KZPM, 0x8FFC10BF},
    {IDC_COEFF_KZPM_LABEL, 0x8FFC10BF},
    {IDC_COEFF_KEMM, 0x8FFC10BE},
    {IDC_COEFF_KEMM_LABEL, 0x8FFC10BE},
    {IDC_COEFF_KMAT, 0x8FFC10C0},
    {IDC_COEFF_KMAT_LABEL, 0x8FFC10C0},
    {IDC_COEFF_KTZT, 0x8FFC10C1},
    {IDC_COEFF_KTZT_LABEL, 0x8FFC10C1},
    {IDC_COEFF_KTZTM, 0x8FFC10C2},
    {IDC_COEFF_KTZTM_LABEL, 0x8FFC10C2},
    {0, 0},
};
constexpr ControlHelpTopic kIndexHelp[] = {
    {IDC_COEFF_SINGLE, 0x8FFC108C}, {IDC_COEFF_K, 0x8FFC108C},          {IDC_COEFF_PER_COMPONENT, 0x8FFC1083},
    {IDC_COEFF_KZP, 0x8FFC1083},    {IDC_COEFF_KEMM, 0x8FFC10BE},       {IDC_COEFF_KEMM_LABEL, 0x8FFC10BE},
    {IDC_COEFF_KMAT, 0x8FFC10C0},   {IDC_COEFF_KMAT_LABEL, 0x8FFC10C0}, {0, 0},
};
constexpr ControlHelpTopic kTerritorialHelp[] = {
    {IDC_TER_SINGLE, 0x8FFC11DE},
    {IDC_TER_K, 0x8FFC11DE},
    {IDC_TER_PER_COMPONENT, 0x8FFC11DF},
    {IDC_TER_KZP, 0x8FFC11DF},
    {IDC_TER_KZPM, 0x8FFC11E4},
    {IDC_TER_KZPM_LABEL, 0x8FFC11E4},
    {IDC_TER_KEMM, 0x8FFC11E1},
    {IDC_TER_KEMM_LABEL, 0x8FFC11E1},
    {IDC_TER_KMAT, 0x8FFC11E6},
    {IDC_TER_KMAT_LABEL, 0x8FFC11E6},
    {0, 0},
};
constexpr ControlHelpTopic kProfitHelp[] = {
    {IDC_COEFF_SINGLE, 0x8FFC108C},
    {IDC_COEFF_ON_WAGES, 0x8FFC108C},
    {IDC_COEFF_PROFIT_VALUE, 0x8FFC108C},
    {0, 0},
};

bool Contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

CCoeffTypeBaseDlg::CCoeffTypeBaseDlg(std::unique_ptr<CCoeffValueEditor> editor, const ControlHelpTopic* help)
    : CDialogHelp(editor->TemplateId()), m_editor(std::move(editor)), m_templateId(m_editor->TemplateId())
{
    InitHelp(kHelpFile, help, 0);
    HandleMessage(CoeffMessage::LoadRecord, [this](WPARAM kind, LPARAM record) -> LRESULT {
        return record
                   ? LoadFromRecord(*reinterpret_cast<const EXPENSE_FACTOR*>(record), static_cast<int>(kind))
                   : 0;
    });
    HandleMessage(CoeffMessage::SaveRecord, [this](WPARAM value, LPARAM record) -> LRESULT {
        return record ? SaveToRecord(*reinterpret_cast<EXPENSE_FACTOR*>(record),
                                     value ? *reinterpret_cast<const double*>(value) : 0.0)
                      : 0;
    });
    for (const int id : m_editor->ValueEdits())
        HandleControl(id, EN_KILLFOCUS, [this, id] { OnValueLeft(id); });
    const auto [single, perComponent] = m_editor->ModeButtons();
    for (const int id : {single, perComponent})
        if (id && m_editor->ModeTakenAtOnce())
            HandleControl(id, BN_CLICKED, [this] { OnModeChanged(/*notify=*/true); });
    for (const int id : m_editor->OptionBoxes())
        HandleControl(id, BN_CLICKED, [this] { OnModeChanged(/*notify=*/false); });
}

CCoeffTypeBaseDlg::~CCoeffTypeBaseDlg() = default;

bool CCoeffTypeBaseDlg::AreKindsCompatible(int a, int b) const
{
    return ::AreKindsCompatible(a, b);
}

int CCoeffTypeBaseDlg::LoadFromRecord(const EXPENSE_FACTOR& factor, int kind)
{
    m_editor->Load(factor, kind);
    UpdateData(false);
    UpdateControls();
    return 1;
}

int CCoeffTypeBaseDlg::SaveToRecord(EXPENSE_FACTOR& factor, double value)
{
    UpdateData(true);
    m_editor->Save(factor, value);
    return 1;
}

void CCoeffTypeBaseDlg::UpdateControls()
{
    for (const auto& [id, enabled] : m_editor->Enabled(m_capabilities))
        if (const CWindowRef control = Item(id); control.Handle())
            control.Enable(enabled);
}

void CCoeffTypeBaseDlg::NotifyPage() const
{
    Parent().Send(CoeffMessage::Changed);
}

void CCoeffTypeBaseDlg::DoDataExchange(CDataExchange& exchange)
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    FACTOR_VALUES& values = m_editor->values;
    if (const int single = m_editor->ModeButtons().first)
        DDX_Radio(exchange, single, values.mode);
    for (const int id : m_editor->ValueEdits())
        DDX_Text(exchange, id, values.texts[id]);
    for (const int id : m_editor->CheckBoxes()) {
        bool checked = values.checks[id];
        DDX_Check(exchange, id, checked);
        values.checks[id] = checked;
    }
    if (const int definer = m_editor->DefinerEdit()) {
        std::string text = std::to_string(values.definer);
        DDX_Text(exchange, definer, text);
        if (exchange.IsSaving())
            values.definer = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    }
}

bool CCoeffTypeBaseDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam != 0)
        return CDialogHelp::OnCommand(wParam, lParam);
    // Enter and Esc inside the sub-dialog are meant for the sheet that holds the page.
    const CWindowRef page = Parent();
    const CWindowRef sheet = page.Handle() ? page.Parent() : CWindowRef();
    const int id = LOWORD(wParam);
    if (sheet.Handle() && (id == IDOK || id == IDCANCEL))
        sheet.Send(WM_COMMAND, static_cast<WPARAM>(id), LPARAM{0});
    return true;
}

void CCoeffTypeBaseDlg::OnValueLeft(int id)
{
    if (!Contains(m_editor->LinkingEdits(), id)) {
        NotifyPage();
        return;
    }
    const std::vector<int> linked = m_editor->LinkedEdits(id);
    if (linked.empty())
        return;
    FACTOR_VALUES& values = m_editor->values;
    const std::string before = values.texts[id];
    UpdateData(true);
    if (values.texts[id] == before)
        return;
    for (const int target : linked)
        values.texts[target] = values.texts[id];
    UpdateData(false);
    NotifyPage();
}

void CCoeffTypeBaseDlg::OnModeChanged(bool notify)
{
    UpdateData(true);
    UpdateControls();
    if (notify)
        NotifyPage();
}

CCoeffNoneDlg::CCoeffNoneDlg() : CCoeffTypeBaseDlg(std::make_unique<CNoneValues>(), kNoneHelp) {}

CCoeffIndexDlg::CCoeffIndexDlg() : CCoeffTypeBaseDlg(std::make_unique<CIndexValues>(), kIndexHelp) {}

CCoeffTerDlg::CCoeffTerDlg() : CCoeffTypeBaseDlg(std::make_unique<CTerritorialValues>(), kTerritorialHelp) {}

CCoeffProfitDlg::CCoeffProfitDlg() : CCoeffTypeBaseDlg(std::make_unique<CProfitValues>(), kProfitHelp) {}

CCoeffCorrectionDlg::CCoeffCorrectionDlg() : CCoeffTypeBaseDlg(std::make_unique<CCorrectionValues>(), nullptr)
{
}

namespace {

/// The sub-dialog of the applied kinds edits no values of its own.
class CAppliedKindsValues : public CCoeffValueEditor
{
public:
    CAppliedKindsValues() : CCoeffValueEditor({.templateId = IDD_COEFF_FAKE}) {}
    void Load(const EXPENSE_FACTOR&, int) override {}
    void Save(EXPENSE_FACTOR&, double) override {}
    std::map<int, bool> Enabled(int) const override { return {}; }
};

} // namespace

CCoeffFakeDlg::CCoeffFakeDlg(std::set<int>* appliedKinds, const std::map<int, std::string>* kindNames)
    : CCoeffTypeBaseDlg(std::make_unique<CAppliedKindsValues>(), nullptr), m_appliedKinds(appliedKinds),
      m_kindNames(kindNames)
{
}

bool CCoeffFakeDlg::OnInitDialog()
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    CDialogHelp::OnInitDialog();
    m_list.SetStandardButtons(2);
    m_list.EnableButton(AFX_VSLISTBOX_BTN_DELETE_ID, false);
    m_list.SetText("Типы примененных коэффициентов");
    UpdateData(false);
    UpdateFakeControls();
    return true;
}

void CCoeffFakeDlg::DoDataExchange(CDataExchange& exchange)
{
    DDX_Control(exchange, IDC_COEFF_KINDS, m_list);
}

int CCoeffFakeDlg::LoadFromRecord(const EXPENSE_FACTOR&, int)
{
    m_list.RemoveAll();
    for (const auto& [code, name] : AppliedKindItems(m_appliedKinds, m_kindNames))
        m_list.AddItem(name, code);
    UpdateFakeControls();
    return 1;
}

int CCoeffFakeDlg::SaveToRecord(EXPENSE_FACTOR&, double)
{
    if (m_appliedKinds) {
        m_appliedKinds->clear();
        for (int row = 0; row < m_list.GetCount(); ++row)
            m_appliedKinds->insert(static_cast<int>(m_list.GetItemData(row)));
    }
    return 1;
}

void CCoeffFakeDlg::UpdateFakeControls()
{
    m_list.EnableButton(AFX_VSLISTBOX_BTN_DELETE_ID, m_list.GetCount() > 0 && m_list.GetSelItem() >= 0 &&
                                                         (Capabilities() & CoeffCapability::Delete) != 0);
}
