#pragma once

// Coefficients in the XML document: the Factor element with its FactorOptions, written and read the same
// way for a rate and for a coefficient line, and the position of a coefficient line. A rate's factors know
// every type keyword; a coefficient line's only those of types 1 to 21.

#include "host/expense_factor.h"
#include "platform/com_ptr.h"

#include <msxml2.h>

class CExpenseMaster;
struct ICoefficient;
struct IFormLine;
struct ISyncIdMap;

/// Which keywords of coefficient types a place knows.
enum class FactorKeywords
{
    Rate,
    FactorLine,
};

const wchar_t* FactorTypeToKeyword(int type, FactorKeywords keywords = FactorKeywords::Rate);
/// Exact comparison; "none" and every other text give SI_NONE.
int FactorTypeFromKeyword(const wchar_t* keyword, FactorKeywords keywords = FactorKeywords::Rate);

/// A Factors element with one Factor per entry of the list, which may be null. A failed read throws.
ComPtr<IXMLDOMElement> WriteXmlFactors(IXMLDOMDocument* document, ICoefficient* factors,
                                       FactorKeywords keywords);
/// The coefficient of a Factor element; missing multipliers read 0.0.
EXPENSE_FACTOR ReadXmlFactor(IXMLDOMElement* factor, FactorKeywords keywords);
/// Appends the coefficients of each Factor child in document order; a refused append throws.
void ReadXmlFactors(IXMLDOMElement* factors, ICoefficient* target, FactorKeywords keywords);

HRESULT ExportFactorPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                             IXMLDOMDocument* document, ISyncIdMap* context);
/// E_FAIL when the line keeps no coefficient list.
HRESULT ImportFactorPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                             ISyncIdMap* context);
