#pragma once

#include <msxml2.h>

#include <cstddef>
#include <string>
#include <vector>

/// The attribute as a number, written with either decimal mark; `fallback` when the element, the name or
/// the attribute is missing, or its text is no number, and after any other failure, of which no error
/// information is published. A text that is no number is told to the report in force on the thread, if any.
double ReadXmlNumberAttribute(IXMLDOMElement* element, const wchar_t* name, double fallback);

/// While one lives on a thread, the numbers of a document that do not convert are gathered there, and when it
/// ends they go to the host's log: one message for each value, naming its element, its attribute and its
/// text, up to kListed of them, then one with the count of the rest. An import that reads such a value goes
/// on with the fallback in its place, and the user learns of it here. Only the outermost one on a thread is
/// in force.
class CXmlNumberReport
{
public:
    static constexpr std::size_t kListed = 20;

    CXmlNumberReport();
    ~CXmlNumberReport();
    CXmlNumberReport(const CXmlNumberReport&) = delete;
    CXmlNumberReport& operator=(const CXmlNumberReport&) = delete;

    /// The report in force on this thread, or null.
    static CXmlNumberReport* Current();

    /// A value of `element`'s attribute `name` whose text is no number, read as `fallback`.
    void Add(IXMLDOMElement* element, const wchar_t* name, const wchar_t* text, double fallback);

private:
    std::vector<std::wstring> m_messages;
    std::size_t m_unlisted = 0;
    bool m_inForce = false;
};

/// The text of a number as the DOM writes it when handed the number: fifteen significant digits with the
/// user's decimal mark, as VariantChangeType gives it.
std::wstring XmlNumberText(double value);
