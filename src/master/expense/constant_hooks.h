#pragma once

// Operations of the master protocol that only some master classes give content to. The expense master
// answers each with a constant and does nothing else; what they are handed is not used.

#include <windows.h>

#include <cstdint>
#include <vector>

struct EXPRES_ITEM;
struct IFormLine;
struct MAIN_LINE_KINDS;

class CConstantHooks
{
public:
    // Answering true.
    virtual bool Reserved623() { return true; }
    virtual bool Reserved715() { return true; }
    virtual bool Reserved716() { return true; }
    virtual bool Reserved717() { return true; }
    virtual bool Reserved954() { return true; }
    virtual bool Reserved958() { return true; }
    virtual bool Reserved1015() { return true; }
    virtual bool Reserved1016() { return true; }
    virtual bool Reserved1017() { return true; }
    virtual bool Reserved1018() { return true; }
    virtual bool Reserved1019() { return true; }
    virtual bool Reserved1020() { return true; }
    virtual bool Reserved1029() { return true; }
    virtual bool Reserved1030() { return true; }
    virtual bool Reserved1031() { return true; }
    virtual bool Reserved1032() { return true; }
    virtual bool Reserved1033() { return true; }
    virtual bool Reserved1034() { return true; }
    virtual bool Reserved1035() { return true; }
    virtual bool Reserved1036() { return true; }
    virtual bool Reserved1037() { return true; }
    virtual bool Reserved1038() { return true; }

    // The kinds of the special lines, which a master class may number otherwise: each takes a line kind.
    // IsLineKind25 to 29 test kinds 25, 26, 27 and 29 here; the kinds of the regional masters'
    // special lines (IsRegionalLineKind1 to 8) are none here.
    virtual bool IsLineKind25(int32_t kind) { return kind == 25; }
    virtual bool IsLineKind26(int32_t kind) { return kind == 26; }
    virtual bool IsLineKind27(int32_t kind) { return kind == 27; }
    virtual bool IsLineKind29(int32_t kind) { return kind == 29; }
    virtual bool IsRegionalLineKind1(int32_t) { return false; }
    virtual bool IsRegionalLineKind2(int32_t) { return false; }
    virtual bool IsRegionalLineKind3(int32_t) { return false; }
    virtual bool IsRegionalLineKind4(int32_t) { return false; }
    virtual bool IsRegionalLineKind5(int32_t) { return false; }
    virtual bool IsRegionalLineKind6(int32_t) { return false; }
    virtual bool IsRegionalLineKind7(int32_t) { return false; }
    virtual bool IsRegionalLineKind8(int32_t) { return false; }
    /// Whether a rate's code from the loader is checked; no master here checks it.
    virtual bool CheckLoaderRateCode() { return false; }
    /// Recomputes a material resource line from its rate, in the master classes whose resource lines keep a
    /// component of their own; nothing here.
    virtual void UpdateResourceComponent(IFormLine*) {}
    /// The kinds of the lines that requests from outside make: rate, material line, machine line and text
    /// (cost_requests.cpp); the flag after them stays as the caller made it.
    virtual void GetMainLineKinds(MAIN_LINE_KINDS& kinds);

    // The dumps of the test regime of the rows of a rate, in the master classes that have them: each takes
    // the line and the dump option word and answers whether it wrote; none here.
    virtual bool DumpComponentLine(IFormLine*, int32_t) { return false; }
    virtual bool DumpCostLine(IFormLine*, int32_t) { return false; }
    virtual bool DumpProfitLine(IFormLine*, int32_t) { return false; }
    virtual bool DumpCostProfitLine(IFormLine*, int32_t) { return false; }
    virtual bool DumpUniversalLine(IFormLine*, int32_t) { return false; }
    virtual bool DumpSpecialResourceLine(IFormLine*, int32_t) { return false; }
    // What the dumps of the ordinary lines show after their record, in the master classes whose lines keep
    // more blocks: each takes the line and answers whether it wrote; nothing here.
    virtual bool DumpMaterialLineDetails(IFormLine*) { return false; }
    virtual bool DumpMachineLineDetails(IFormLine*) { return false; }
    virtual bool DumpMaterialResourceDetails(IFormLine*) { return false; }
    virtual bool DumpReturnMaterialResourceDetails(IFormLine*) { return false; }
    virtual bool DumpMachineResourceDetails(IFormLine*) { return false; }
    virtual bool DumpLabourResourceDetails(IFormLine*) { return false; }

    // Answering false.
    virtual bool Reserved621() { return false; }
    /// Whether a rate line that a conflict's solution reloaded goes to Reserved916.
    virtual bool Reserved908() { return false; }
    virtual bool Reserved933() { return false; }
    virtual bool Reserved1043() { return false; }
    virtual bool Reserved1044() { return false; }
    virtual bool Reserved1045() { return false; }
    virtual bool Reserved1046() { return false; }
    virtual bool Reserved1047() { return false; }
    virtual bool Reserved1048() { return false; }
    virtual bool Reserved1049() { return false; }
    virtual bool Reserved1050() { return false; }

    // Answering S_OK. The calculation settings carry the answer of Reserved540.
    virtual HRESULT Reserved540() { return S_OK; }
    virtual HRESULT Reserved612() { return S_OK; }
    virtual HRESULT Reserved613() { return S_OK; }
    virtual HRESULT Reserved878() { return S_OK; }
    virtual HRESULT Reserved904() { return S_OK; }
    virtual HRESULT Reserved925() { return S_OK; }

    // Answering nothing.
    virtual void Reserved494() {}
    virtual void Reserved495() {}
    virtual void Reserved496() {}
    virtual void Reserved497() {}
    virtual void Reserved498() {}
    virtual void Reserved499() {}
    virtual void Reserved500() {}
    virtual void Reserved501() {}
    virtual void Reserved502() {}
    virtual void Reserved503() {}
    virtual void Reserved504() {}
    virtual void Reserved505() {}
    virtual void Reserved506() {}
    virtual void Reserved815() {}
    virtual void Reserved816() {}
    virtual void Reserved817() {}
    virtual void Reserved818() {}
    virtual void Reserved905() {}
    virtual void Reserved906() {}
    virtual void Reserved909() {}
    virtual void Reserved911() {}
    virtual void Reserved915() {}
    /// Takes that rate line and the machinists' wages of its new rate, once the line holds its new data and
    /// machinists' grade and before its tech-part coefficients go.
    virtual void Reserved916(IFormLine*, const std::vector<EXPRES_ITEM>&) {}
    virtual void Reserved918() {}
    virtual void Reserved920() {}
    virtual void Reserved921() {}
    virtual void Reserved922() {}
    virtual void Reserved923() {}
    virtual void Reserved1051() {}

protected:
    CConstantHooks() = default;
    ~CConstantHooks() = default;
};
