#include "damage/damage_cases.h"

#include "damage/coefficient_file.h"
#include "damage/file_damage.h"

#include "devhost/console_text.h"
#include "devhost/exchange/xml_text.h"
#include "platform/automation.h"
#include "platform/com_error.h"

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

namespace damage {

namespace {

/// Every stream loses its end at each of its first lengths, and at this many more spread over the rest.
constexpr size_t kShortCuts = 16;
constexpr size_t kSpreadCuts = 24;
/// Words are overwritten at every aligned offset of a stream up to this many; beyond, at as many spread.
constexpr size_t kMostWordOffsets = 160;
constexpr size_t kWordSize = sizeof(uint32_t);
constexpr uint32_t kWordValues[] = {0xFFFFFFFFu, 0x7FFFFFFFu};
/// Cases of random bytes for each stream, and how many bytes each overwrites at most.
constexpr int kRandomCases = 12;
constexpr int kMostRandomBytes = 16;

/// The odd values that an attribute takes.
const std::wstring kOddValues[] = {
    L"",    L"-1",  L"2147483647", L"-2147483649", L"1e999",
    L"NaN", L"абв", L"0x7FFFFFFF", L"-0",          std::wstring(100000, L'Щ'),
};

std::vector<size_t> CutLengths(size_t size)
{
    std::set<size_t> lengths;
    for (size_t length = 0; length < std::min(size, kShortCuts); ++length)
        lengths.insert(length);
    for (size_t i = 1; i <= kSpreadCuts; ++i)
        lengths.insert(size * i / (kSpreadCuts + 1));
    for (size_t back = 1; back <= kWordSize && back <= size; ++back)
        lengths.insert(size - back);
    std::erase_if(lengths, [&](size_t length) { return length >= size; });
    return {lengths.begin(), lengths.end()};
}

std::vector<size_t> WordOffsets(size_t size)
{
    std::vector<size_t> offsets;
    if (size < kWordSize)
        return offsets;
    const size_t words = size / kWordSize;
    const size_t taken = std::min(words, kMostWordOffsets);
    for (size_t i = 0; i < taken; ++i)
        offsets.push_back(i * words / taken * kWordSize);
    return offsets;
}

void ListStreamCases(std::vector<DamageCase>& cases, Place place, const Streams& streams)
{
    const auto add = [&](DamageCase one) {
        one.number = static_cast<int>(cases.size());
        one.place = place;
        cases.push_back(std::move(one));
    };
    for (const auto& [path, bytes] : streams) {
        add({.damage = Damage::RemoveStream, .path = path});
        for (const size_t length : CutLengths(bytes.size()))
            add({.damage = Damage::CutStream, .path = path, .at = length});
        for (const size_t offset : WordOffsets(bytes.size()))
            for (const uint32_t value : kWordValues)
                add({.damage = Damage::OverwriteWord, .path = path, .at = offset, .value = value});
        if (!bytes.empty())
            for (int i = 0; i < kRandomCases; ++i)
                add({.damage = Damage::RandomBytes, .path = path});
    }
}

/// The elements below the table, in document order.
std::vector<ComPtr<IXMLDOMNode>> ElementsBelow(IXMLDOMElement* table)
{
    ComPtr<IXMLDOMNodeList> list;
    ThrowIfFailed(table->selectNodes(Bstr(L".//*").Get(), list.Put()));
    long count = 0;
    ThrowIfFailed(list->get_length(&count));
    std::vector<ComPtr<IXMLDOMNode>> elements;
    for (long i = 0; i < count; ++i) {
        ComPtr<IXMLDOMNode> element;
        ThrowIfFailed(list->get_item(i, element.Put()));
        elements.push_back(std::move(element));
    }
    return elements;
}

long AttributeCount(IXMLDOMNode* element)
{
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    long count = 0;
    if (SUCCEEDED(element->get_attributes(attributes.Put())) && attributes)
        attributes->get_length(&count);
    return count;
}

void ListXmlCases(std::vector<DamageCase>& cases, const std::wstring& xml)
{
    const auto add = [&](DamageCase one) {
        one.number = static_cast<int>(cases.size());
        one.place = Place::Xml;
        cases.push_back(std::move(one));
    };
    const ComPtr<IXMLDOMElement> table = devhost::ParseXml(xml);
    const std::vector<ComPtr<IXMLDOMNode>> elements = ElementsBelow(table.Get());
    for (size_t i = 0; i < elements.size(); ++i) {
        add({.damage = Damage::DropElement, .at = i});
        add({.damage = Damage::EmptyElement, .at = i});
        add({.damage = Damage::DoubleElement, .at = i});
        const long attributes = AttributeCount(elements[i].Get());
        for (long a = 0; a < attributes; ++a) {
            add({.damage = Damage::DropAttribute, .at = i, .value = static_cast<uint32_t>(a)});
            for (int v = 0; v < static_cast<int>(std::size(kOddValues)); ++v)
                add({.damage = Damage::GarbleAttribute,
                     .at = i,
                     .value = static_cast<uint32_t>(a),
                     .variant = v});
        }
    }
}

ComPtr<IXMLDOMNode> AttributeOf(IXMLDOMNode* element, uint32_t index)
{
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    ThrowIfFailed(element->get_attributes(attributes.Put()));
    ComPtr<IXMLDOMNode> attribute;
    ThrowIfFailed(attributes->get_item(static_cast<long>(index), attribute.Put()));
    if (!attribute)
        throw ECOMError(E_INVALIDARG);
    return attribute;
}

/// Through the element's attribute map: Wine's removeAttribute frees some attributes twice.
void RemoveAttribute(IXMLDOMNode* element, uint32_t index)
{
    Bstr name;
    ThrowIfFailed(AttributeOf(element, index)->get_nodeName(name.Put()));
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    ThrowIfFailed(element->get_attributes(attributes.Put()));
    ComPtr<IXMLDOMNode> removed;
    ThrowIfFailed(attributes->removeNamedItem(name.Get(), removed.Put()));
}

} // namespace

void ListCases(std::vector<DamageCase>& cases, size_t table, const char* tableName, const SavedTable& saved,
               int ownSaveCalls, int tableSaveCalls, bool coefficientFile, const devhost::Bytes& tableFile)
{
    const size_t first = cases.size();
    ListStreamCases(cases, Place::Own, saved.own);
    ListStreamCases(cases, Place::Table, saved.table);
    for (const auto& [place, calls] :
         {std::pair{Place::Own, ownSaveCalls}, std::pair{Place::Table, tableSaveCalls}})
        for (int call = 1; call <= calls; ++call)
            cases.push_back({.number = static_cast<int>(cases.size()),
                             .damage = Damage::FailSaveCall,
                             .place = place,
                             .at = static_cast<size_t>(call)});
    ListXmlCases(cases, saved.xml);
    if (coefficientFile) {
        ListStreamCases(cases, Place::CoefficientFile, SampleCoefficientFile());
        ListStreamCases(cases, Place::Template, SampleTemplate());
        ListFileCases(cases, Place::TableFile, tableFile);
        ListFileCases(cases, Place::CoefficientFileImage, SampleCoefficientImage());
        ListFileCases(cases, Place::TemplateImage, SampleTemplateImage());
    }
    for (size_t i = first; i < cases.size(); ++i) {
        cases[i].table = table;
        cases[i].tableName = tableName;
    }
}

Streams Damaged(const Streams& streams, const DamageCase& damage)
{
    Streams damaged = streams;
    devhost::Bytes& bytes = damaged.at(damage.path);
    switch (damage.damage) {
    case Damage::RemoveStream:
        damaged.erase(damage.path);
        break;
    case Damage::CutStream:
        bytes.resize(damage.at);
        break;
    case Damage::OverwriteWord:
        for (size_t i = 0; i < kWordSize; ++i)
            bytes[damage.at + i] = static_cast<uint8_t>(damage.value >> (8 * i));
        break;
    case Damage::RandomBytes: {
        std::mt19937 random(static_cast<uint32_t>(damage.number));
        const int count = std::uniform_int_distribution<int>(1, kMostRandomBytes)(random);
        std::uniform_int_distribution<size_t> offset(0, bytes.size() - 1);
        std::uniform_int_distribution<int> value(0, 255);
        for (int i = 0; i < count; ++i)
            bytes[offset(random)] = static_cast<uint8_t>(value(random));
        break;
    }
    default:
        break;
    }
    return damaged;
}

void DamageXml(IXMLDOMElement* table, const DamageCase& damage)
{
    const std::vector<ComPtr<IXMLDOMNode>> elements = ElementsBelow(table);
    IXMLDOMNode* element = elements.at(damage.at).Get();
    ComPtr<IXMLDOMNode> parent;
    ThrowIfFailed(element->get_parentNode(parent.Put()));
    switch (damage.damage) {
    case Damage::DropElement: {
        ComPtr<IXMLDOMNode> removed;
        ThrowIfFailed(parent->removeChild(element, removed.Put()));
        break;
    }
    case Damage::EmptyElement: {
        ComPtr<IXMLDOMNode> child;
        while (SUCCEEDED(element->get_firstChild(child.Put())) && child) {
            ComPtr<IXMLDOMNode> removed;
            ThrowIfFailed(element->removeChild(child.Get(), removed.Put()));
        }
        while (AttributeCount(element) > 0)
            RemoveAttribute(element, 0);
        break;
    }
    case Damage::DoubleElement: {
        ComPtr<IXMLDOMNode> copy;
        ThrowIfFailed(element->cloneNode(VARIANT_TRUE, copy.Put()));
        ComPtr<IXMLDOMNode> inserted;
        Variant before(element);
        ThrowIfFailed(parent->insertBefore(copy.Get(), before, inserted.Put()));
        break;
    }
    case Damage::DropAttribute:
    case Damage::GarbleAttribute: {
        const ComPtr<IXMLDOMNode> attribute = AttributeOf(element, damage.value);
        if (damage.damage == Damage::GarbleAttribute) {
            ThrowIfFailed(attribute->put_text(Bstr(kOddValues[damage.variant]).Get()));
            break;
        }
        RemoveAttribute(element, damage.value);
        break;
    }
    default:
        break;
    }
}

std::string Describe(const DamageCase& damage)
{
    static const char* const kPlaces[] = {"own storage",      "table storage", "xml",
                                          "coefficient file", "template",      "estimate file",
                                          "user base file",   "template file"};
    std::ostringstream out;
    out << damage.number << ": ";
    if (damage.tableName)
        out << damage.tableName << " table: ";
    const std::string path =
        kPlaces[static_cast<int>(damage.place)] + (damage.path.empty() ? "" : " " + ToUtf8(damage.path));
    switch (damage.damage) {
    case Damage::RemoveStream:
        out << "remove " << path;
        break;
    case Damage::CutStream:
        out << "cut " << path << " to " << damage.at << " bytes";
        break;
    case Damage::OverwriteWord:
        out << "overwrite " << path << " at " << damage.at << " with 0x" << std::hex << damage.value;
        break;
    case Damage::RandomBytes:
        out << "random bytes into " << path;
        break;
    case Damage::FailSaveCall:
        out << "fail call " << damage.at << " of the save to the " << kPlaces[static_cast<int>(damage.place)];
        break;
    case Damage::DropElement:
        out << "drop element " << damage.at;
        break;
    case Damage::EmptyElement:
        out << "empty element " << damage.at;
        break;
    case Damage::DoubleElement:
        out << "double element " << damage.at;
        break;
    case Damage::DropAttribute:
        out << "drop attribute " << damage.value << " of element " << damage.at;
        break;
    case Damage::GarbleAttribute:
        out << "garble attribute " << damage.value << " of element " << damage.at << " with odd value "
            << damage.variant;
        break;
    case Damage::OverwriteFile:
        out << "overwrite " << damage.variant << " bytes of the " << path << " at " << damage.at << " with 0x"
            << std::hex << damage.value;
        break;
    case Damage::FileNoise:
        out << "noise over " << damage.variant << " bytes of the " << path << " at " << damage.at;
        break;
    case Damage::CutFile:
        out << "cut the " << path << " to " << damage.at << " bytes";
        break;
    }
    return out.str();
}

} // namespace damage
