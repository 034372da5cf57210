#include "common/paths.h"
#include "common/text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

TEST(TextTest, Cp1251CaseChangesLatinAndRussianLettersOnly)
{
    EXPECT_EQ(ToUpperCp1251("abz ёжя 1-Q"), "ABZ ЁЖЯ 1-Q");
    EXPECT_EQ(ToLowerCp1251("ABZ ЁЖЯ 1-q"), "abz ёжя 1-q");
    EXPECT_EQ(ToUpperCp1251(nullptr), "");
    EXPECT_EQ(ToLowerCp1251(nullptr), "");
}

TEST(TextTest, ANarrowTextTakesTheUpperCaseOfTheUsersCodePage)
{
    EXPECT_EQ(ToUpper("щебень abz ё 1-q"), "ЩЕБЕНЬ ABZ Ё 1-Q");
    EXPECT_EQ(ToUpper(std::string()), "");
}

TEST(TextTest, SqlTextsAreQuoted)
{
    EXPECT_EQ(QuoteSqlString("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuoteSqlString("''"), "''''''");
    EXPECT_EQ(QuoteSqlString(nullptr), "''");
}

TEST(TextTest, FixedFieldsAreCutAndTerminated)
{
    wchar_t field[4];
    std::fill(std::begin(field), std::end(field), L'x');
    CopyText(field, L"abcdef");
    EXPECT_EQ(std::wstring(field, 4), std::wstring(L"abc\0", 4));
    CopyText(field, "я");
    EXPECT_EQ(std::wstring(field, 4), std::wstring(L"я\0\0\0", 4));
    EXPECT_EQ(TextOf(field), L"я");
}

TEST(TextTest, SmallTextTests)
{
    std::string format = "%d из %s%";
    EXPECT_TRUE(SanitizeIntFormat(&format));
    EXPECT_EQ(format, "%d из  s ");
    EXPECT_FALSE(SanitizeIntFormat(nullptr));

    EXPECT_TRUE(IsDefinedText(L"Москва"));
    EXPECT_FALSE(IsDefinedText(L""));
    EXPECT_FALSE(IsDefinedText(L"Не определен регион"));
    EXPECT_TRUE(IsDefinedText(L"Не определено"));
    EXPECT_TRUE(CStringEquals("Да", "Да"));
    EXPECT_FALSE(CStringEquals("Да", "да"));

    std::string text = "1.500";
    TrimTrailingChar(text, '0');
    EXPECT_EQ(text, "1.5");
}

TEST(TextTest, ADifferenceFromANarrowTextIsSoughtInTheAnsiCodePage)
{
    EXPECT_FALSE(TextDiffersFromAnsi(L"Щебень", ToAnsi(L"Щебень")));
    EXPECT_TRUE(TextDiffersFromAnsi(L"Щебень", ToAnsi(L"щебень"))) << "letter case counts";
    EXPECT_TRUE(TextDiffersFromAnsi(L"Щебень", ToAnsi(L"Щебень ")));
}

TEST(TextTest, WideTextsConvertByTheAnsiCodePageOrToUtf8)
{
    EXPECT_EQ(ToUtf8(L"Жд 5"), std::string("\xD0\x96\xD0\xB4 5"));
    EXPECT_EQ(ToUtf8(L""), "");
    EXPECT_EQ(ToWide(ToAnsi(L"Жд 5")), L"Жд 5");
    EXPECT_EQ(ToAnsi(L""), "");
    // ASCII alone is copied, the first other character sends the whole text through the code page.
    EXPECT_EQ(ToAnsi(L"12.3 \x7F"), "12.3 \x7F");
    EXPECT_EQ(ToAnsi(L"12.3В"), "12.3\xC2");
    EXPECT_EQ(ToUtf8(L"12.3В"), "12.3\xD0\x92");
    EXPECT_EQ(ToWide("12.3 \x7F"), L"12.3 \x7F");
    EXPECT_EQ(ToWide("12.3\xC2"), L"12.3В");
    EXPECT_EQ(ToAnsi(std::wstring(L"a\0b", 3)), std::string("a\0b", 3));
}

// Whatever shortcut the conversions take, they give the bytes and characters that the system's own conversion
// gives: for each character as the last of an ASCII text, alone, and with a NUL inside.
TEST(TextTest, ConversionsGiveWhatTheSystemGivesForEveryCharacter)
{
    const auto systemBytes = [](const std::wstring& text, UINT codePage) {
        const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                             0, nullptr, nullptr);
        std::string bytes(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                            nullptr, nullptr);
        return bytes;
    };
    const auto systemWide = [](const std::string& text) {
        const int size =
            MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(size), L'\0');
        MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
        return wide;
    };
    std::vector<wchar_t> characters;
    for (wchar_t c = 0; c < 0x180; ++c)
        characters.push_back(c);
    for (const wchar_t c : {L'Ё', L'А', L'В', L'я', L'\x2116', L'\x20AC'})
        characters.push_back(c);
    for (const wchar_t c : characters)
        for (const std::wstring& text :
             {std::wstring(L"12.3 ") + c, std::wstring(1, c), std::wstring(L"a\0", 2) + c + L"b"}) {
            EXPECT_EQ(ToAnsi(text), systemBytes(text, CP_THREAD_ACP)) << static_cast<unsigned>(c);
            EXPECT_EQ(ToUtf8(text), systemBytes(text, CP_UTF8)) << static_cast<unsigned>(c);
        }
    for (int byte = 0; byte < 0x100; ++byte) {
        const char c = static_cast<char>(byte);
        for (const std::string& text :
             {std::string("12.3 ") + c, std::string(1, c), std::string("a\0", 2) + c + "b"})
            EXPECT_EQ(ToWide(text), systemWide(text)) << byte;
    }
}

TEST(TextTest, PathsSplitIntoTheirParts)
{
    struct Case
    {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* extension;
    };
    for (const Case& c : {Case{"C:\\dir\\sub\\name.tar.gz", "C:", "\\dir\\sub\\", "name.tar", ".gz"},
                          Case{"name", "", "", "name", ""}, Case{"d/x.y", "", "d/", "x", ".y"},
                          Case{"C:", "C:", "", "", ""}}) {
        std::string drive = "old", folder = "old", name = "old", extension = "old";
        SplitPathDrive(c.path, &drive);
        SplitPathDir(c.path, &folder);
        SplitPathName(c.path, &name);
        SplitPathExt(c.path, &extension);
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }

    std::string untouched = "old";
    SplitPathName(nullptr, &untouched);
    EXPECT_EQ(untouched, "old");
    SplitPathName(("C:\\" + std::string(300, 'a')).c_str(), &untouched);
    EXPECT_EQ(untouched, "");
}

TEST(TextTest, PathsAreJoinedWithTheSeparatorsTheyLack)
{
    std::string path;
    MakePath("C", "\\dir", "name", "ext", &path);
    EXPECT_EQ(path, "C:\\dir\\name.ext");
    MakePath(nullptr, "dir/", "name", ".ext", &path);
    EXPECT_EQ(path, "dir/name.ext");
    MakePath(nullptr, nullptr, "name", nullptr, &path);
    EXPECT_EQ(path, "name");
    MakePath(nullptr, std::string(300, 'a').c_str(), "name", nullptr, &path);
    EXPECT_EQ(path, "");
    MakePath("C", "dir", "name", "ext", nullptr);
}

TEST(TextTest, HostFolderPathsExpandADollar)
{
    std::string path = "$\\System\\Quellmark.dll";
    ExpandHostFolderPath(path);
    EXPECT_EQ(path, GetHostFolder() + "\\System\\Quellmark.dll");
    std::string other = "C:\\$";
    ExpandHostFolderPath(other);
    EXPECT_EQ(other, "C:\\$");
}

TEST(TextTest, OnlyPathsFromADriveOrShareRootAreFull)
{
    // What an empty host folder leaves of "$\\System\\..." must not count: it would lead to the current
    // drive.
    for (const char* path :
         {"\\System\\Tamsorel.dll", "System\\Tamsorel.dll", "Tamsorel.dll", "C:Tamsorel.dll", ""})
        EXPECT_FALSE(IsFullPath(path)) << path;
    for (const char* path :
         {"C:\\Host\\System\\Tamsorel.dll", "c:/host/Tamsorel.dll", "\\\\server\\share\\x.dll"})
        EXPECT_TRUE(IsFullPath(path)) << path;
}

TEST(TextTest, HostRelativePathsResolveAgainstTheExecutablesFolder)
{
    std::string path = ".\\Bases";
    EXPECT_TRUE(ConvertHostRelativePath(path, PathDirection::ToAbsolute));
    EXPECT_EQ(path, GetHostFolder() + "\\Bases");
    EXPECT_TRUE(ConvertHostRelativePath(path, PathDirection::ToRelative));
    EXPECT_EQ(path, ".\\Bases");

    std::string stray = "http://host/x";
    EXPECT_FALSE(ConvertHostRelativePath(stray, PathDirection::ToAbsolute));
    EXPECT_EQ(stray, "http://host/x");
}

} // namespace
