#include "common/guid_text.h"

#include "platform/com_error.h"
#include "platform/guid.h"

#include <cstdint>
#include <iterator>

namespace {

constexpr unsigned kDigitBits = 5;
constexpr std::uint64_t kDigitMask = (1u << kDigitBits) - 1;
constexpr unsigned kDigitCount = 26;
constexpr unsigned kWordBits = 16;
constexpr unsigned kByteBits = 8;
// A digit is added while at most this many bits wait, so that they never exceed 32.
constexpr unsigned kMostWaitingBits = 27;

struct NumberedGuid
{
    int id;
    GUID guid;
};

// Ids that host properties give in place of a GUID, in the order in which they are looked up.
constexpr NumberedGuid kNumberedGuids[] = {
    {1, MakeGuid("24B508FF-C50C-492E-9851-4C6AF503B325")},
    {3, MakeGuid("CD6F28B6-AA5C-4F21-ABA0-F0931D31F573")},
    {4, MakeGuid("7BC396C9-25A8-4155-8C43-828508872773")},
    {5, MakeGuid("3E00C525-784E-4004-8F01-37222EE26AB7")},
    {6, MakeGuid("16721A9E-2328-41B7-97D8-C56EB3F81C2A")},
    {7, MakeGuid("99E49818-8EEC-40A4-84C7-AB0B03515A83")},
    {8, MakeGuid("B8415AA7-D443-4B97-912C-B2FA16C482A2")},
    {9, MakeGuid("CBD220E3-FD75-40D0-9219-F1830632BDC0")},
    {10, MakeGuid("FAD4B4A9-2CE1-49DB-8340-B7E3D4A9B861")},
    {11, MakeGuid("2537150F-65E0-43B8-828E-C0AF73442C80")},
    {12, MakeGuid("AF55DF52-AF84-42F4-924C-F944E1C8669D")},
    {13, MakeGuid("6E38E709-A215-40C7-B739-AC9B343CDB06")},
    {14, MakeGuid("D7CB4BA7-EEBB-444F-8F70-B6939A3E6BDC")},
    {15, MakeGuid("123B31E4-BB38-450F-AC4C-1B658085F6E3")},
    {16, MakeGuid("BEA167EA-2986-499E-97F4-AE5000452FF6")},
    {17, MakeGuid("AF119451-66D9-451A-9DAA-72D739188051")},
    {18, MakeGuid("B427277F-F202-4A96-8BDF-12C15C2051F7")},
    {19, MakeGuid("B854B234-E82B-4765-AB93-E60ABE5E3153")},
    {20, MakeGuid("C73D5355-836B-43BF-AF1F-958D38074583")},
    {21, MakeGuid("36797C16-25EC-4EEE-AC71-4F0B8CEB90E0")},
    {22, MakeGuid("E6D13136-30CB-44D3-BEDB-A23996839EA8")},
    {23, MakeGuid("FDC648AB-CB8E-4E00-A84C-2E546B03C303")},
    {24, MakeGuid("9EAEF1B9-20A7-418B-B285-77289B04453C")},
    {25, MakeGuid("15DC2143-2850-4BE4-B51B-C4B9BAF730FF")},
    {26, MakeGuid("0ABEFEBF-3FC8-4BC5-B419-930A22AB620D")},
    {27, MakeGuid("D03CCA94-CBCA-48D3-AE96-2A1FFCAE2230")},
    {28, MakeGuid("0F620CE9-974A-495D-B481-D26F5710057F")},
    {29, MakeGuid("5F63CFF6-E778-45EC-A885-B2B809F0A4E4")},
    {30, MakeGuid("0D6629F7-9422-48ED-AD86-4D8608F23201")},
    {31, MakeGuid("49DBFD19-1CEE-45C2-8BDD-2446A5AE3F70")},
    {32, MakeGuid("E94A662B-00DB-42AE-B5ED-7E579E4FCE08")},
    {33, MakeGuid("EC626CA0-865B-4196-B724-D0DD38972897")},
    {34, MakeGuid("B2EF9DFF-DA9A-47FD-B12E-389928D54936")},
    {35, MakeGuid("7EA9D4AC-C771-4353-927B-B36822BB6BC5")},
    {101, MakeGuid("43A1107A-4ED1-4314-91CD-2E97FE1BD78D")},
    {103, MakeGuid("FF32A9CC-2E1C-44A1-897B-78F442BFDFAA")},
    {104, MakeGuid("7DDC2C6F-6851-483D-B2EE-6B21FCC62876")},
    {105, MakeGuid("B79E515D-EBAB-42DE-9EDC-6469FED4EBC5")},
    {110, MakeGuid("8B7F1B04-4B33-4773-9342-E339279FD22E")},
    {111, MakeGuid("595E0775-32ED-4103-BC30-8F02DE9BD683")},
    {112, MakeGuid("9F8334C8-8981-487E-AA73-BE8DFE73E4AD")},
    {120, MakeGuid("BACF844D-9BDB-47F1-BF2E-77277FE1DF24")},
    {121, MakeGuid("A6571C7B-6C60-4F03-A3C0-C67F576227B6")},
    {122, MakeGuid("536001F9-FB3C-4AF7-9C24-F8653D7538D6")},
    {123, MakeGuid("297E1201-E654-433A-ACAB-D7F2708E08E7")},
    {124, MakeGuid("E00D2D63-C4BF-4585-9856-FDC88DC777CF")},
    {125, MakeGuid("D31E8185-77F3-48AA-BEE2-4062A5E3D99E")},
    {126, MakeGuid("D9486DD7-9CA3-4FDB-9941-701A17356606")},
    {127, MakeGuid("4031646F-7445-4EC1-9205-EDE5E7F3C8BC")},
    {128, MakeGuid("CBA54690-8A87-47C8-B478-2D9E50A54FCE")},
    {129, MakeGuid("DF325C4F-23AA-4127-8EA1-2BC15A7DB9B5")},
    {130, MakeGuid("2440A72B-F365-45D0-B556-F9D7A7EF73B4")},
    {131, MakeGuid("E2A9671B-E374-4AE1-AF57-9300E225B24E")},
    {132, MakeGuid("25665E47-B21E-4756-897E-6C36D9529019")},
    {133, MakeGuid("254D2B12-A936-4C73-9F2C-B8F3690AB7BB")},
    {134, MakeGuid("9D5746C8-3064-4A88-B717-149DEB7777B3")},
    {135, MakeGuid("5685CDE0-40F0-4AB9-BDAD-B52AA0DC6C40")},
    {136, MakeGuid("156A6364-A2B6-442D-B68B-99A41161BAAB")},
    {137, MakeGuid("8674CA5A-C954-4EE4-B31D-3E933C446F7D")},
    {138, MakeGuid("8205C22D-6512-488D-B9F7-43E826A3E651")},
    {139, MakeGuid("C516F3F2-311C-44E1-8B3E-CFC3548252FB")},
    {140, MakeGuid("B329B5D4-62DE-475D-8A0A-C035598BDF21")},
    {141, MakeGuid("3F98411B-D840-454C-8CF7-DFC681E67096")},
    {142, MakeGuid("A352CC4D-D4BB-4131-8614-D9CE3B79B822")},
    {143, MakeGuid("EDBD17B7-BFD6-4B66-B5AB-27F87F927387")},
    {144, MakeGuid("0435BFC3-C1FE-482C-B58A-7C4F338CF002")},
    {145, MakeGuid("B3D20EB3-B848-47E2-B8C3-FFAFF3FDA122")},
    {146, MakeGuid("A02191B4-D3FB-437A-AA69-44EC811DF59A")},
    {147, MakeGuid("711735CD-4B2D-469F-8EE2-80FEC6E6346B")},
    {148, MakeGuid("3FD91DF2-77BD-4A38-8AF5-E29C06C670AB")},
    {149, MakeGuid("A92CE670-A788-4C07-9A07-A844D1C7D268")},
    {150, MakeGuid("8DAC72F0-3470-4618-89E8-181FC9D917A7")},
    {151, MakeGuid("C4B5A3EC-89F4-4B14-BE9C-C0B08973CCC4")},
    {152, MakeGuid("14AB25F4-5C97-48EE-8E54-28DAE358C5D0")},
    {153, MakeGuid("8D825C3F-9809-4F89-8D5C-E8FB3C6DD987")},
    {154, MakeGuid("1CDC5458-5BFD-4ED6-AE50-62EE155D2333")},
    {155, MakeGuid("B21537CC-E67F-44E1-A887-D0E7CB4CAC65")},
    {156, MakeGuid("AB7E4A0E-7FEB-4812-9C98-43001D3E4CAC")},
    {157, MakeGuid("43182334-100A-45EB-B3D4-E21F4ECCC685")},
    {158, MakeGuid("F0495EF4-5424-41F3-97EA-6B793F9D1BD1")},
    {159, MakeGuid("05DB1511-74BA-4D01-AB28-D7B649EF707C")},
    {160, MakeGuid("DF876C91-D255-4F74-AADE-78BD3CEB4130")},
    {161, MakeGuid("88257D7A-D421-441F-BB0F-A3730EE0B6C0")},
    {162, MakeGuid("1087E8B7-EC0E-4162-B272-D43720F318C0")},
    {163, MakeGuid("68F5E1A1-B96B-475D-BFFB-8FA07AFA2FD1")},
    {164, MakeGuid("B3412C5D-759C-4199-8A90-B35FCDB32A52")},
    {200, MakeGuid("3ACBBC2E-D317-453C-BC1C-D5573D00B07D")},
};

/// Bits taken from the text, least significant first.
class CDigitReader
{
public:
    explicit CDigitReader(WideView text) : m_text(text) {}

    /// Takes digits while there is room for them.
    void Fill()
    {
        for (; m_next < m_text.size() && m_text[m_next] != L'\0' && m_count <= kMostWaitingBits; ++m_next) {
            m_bits |= std::uint64_t{GuidTextDigitValue(m_text[m_next])} << m_count;
            m_count += kDigitBits;
        }
    }

    /// The next `width` bits; throws when the text has fewer.
    std::uint32_t TakeWhole(unsigned width)
    {
        Fill();
        if (m_count < width)
            throw Exception();
        return Take(width);
    }

    /// Up to `width` bits, as many as are left.
    std::uint32_t TakeUpTo(unsigned width)
    {
        Fill();
        return Take(std::min(width, m_count));
    }

private:
    std::uint32_t Take(unsigned width)
    {
        const auto taken = static_cast<std::uint32_t>(m_bits & ((std::uint64_t{1} << width) - 1));
        m_bits >>= width;
        m_count -= width;
        return taken;
    }

    WideView m_text;
    std::size_t m_next = 0;
    std::uint64_t m_bits = 0;
    unsigned m_count = 0;
};

} // namespace

std::wstring GuidToText(const GUID& guid)
{
    std::wstring text;
    text.reserve(kDigitCount);
    std::uint64_t bits = 0;
    unsigned count = 0;
    const auto add = [&](std::uint64_t value, unsigned width) {
        bits |= value << count;
        for (count += width; count >= kDigitBits; count -= kDigitBits, bits >>= kDigitBits)
            text += GuidTextDigit(static_cast<unsigned>(bits));
    };
    add(guid.Data1, 2 * kWordBits);
    add(guid.Data2, kWordBits);
    add(guid.Data3, kWordBits);
    for (const BYTE byte : guid.Data4)
        add(byte, kByteBits);
    text += GuidTextDigit(static_cast<unsigned>(bits));
    return text;
}

GUID TextToGuid(WideView text)
{
    CDigitReader reader(text);
    GUID guid{};
    const std::uint32_t low = reader.TakeWhole(kWordBits);
    guid.Data1 = low | reader.TakeWhole(kWordBits) << kWordBits;
    guid.Data2 = static_cast<unsigned short>(reader.TakeWhole(kWordBits));
    guid.Data3 = static_cast<unsigned short>(reader.TakeWhole(kWordBits));
    for (BYTE& byte : guid.Data4)
        byte = static_cast<BYTE>(reader.TakeUpTo(kByteBits));
    return guid;
}

wchar_t GuidTextDigit(unsigned value)
{
    const unsigned digit = value & kDigitMask;
    return static_cast<wchar_t>(digit < 10 ? L'0' + digit : L'A' + digit - 10);
}

unsigned GuidTextDigitValue(wchar_t digit)
{
    if (digit >= L'0' && digit <= L'9')
        return digit - L'0';
    if (digit >= L'A' && digit <= L'Z')
        return (digit + 9) & kDigitMask;
    throw Exception();
}

GUID FindGuidOfId(int id)
{
    for (const NumberedGuid& entry : kNumberedGuids) {
        if (entry.id == id)
            return entry.guid;
    }
    return GUID{};
}

int FindIdOfGuid(const GUID& guid)
{
    for (const NumberedGuid& entry : kNumberedGuids) {
        if (entry.guid == guid)
            return entry.id;
    }
    return 0;
}
