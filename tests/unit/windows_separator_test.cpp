#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <windows.h>

#include "system.h"
#include "system_windows.h"

namespace {

// The user's decimal setting, changed for a test and put back after it, as Control Panel sets it.
class UserDecimalSetting {
public:
    UserDecimalSetting()
    {
        char saved[16] = {};
        if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, sizeof saved) > 0)
            saved_ = saved;
    }
    ~UserDecimalSetting() { SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str()); }
    UserDecimalSetting(const UserDecimalSetting&) = delete;
    UserDecimalSetting& operator=(const UserDecimalSetting&) = delete;

    static bool Set(const char* value) { return SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, value) != 0; }

private:
    std::string saved_ = ".";
};

std::string Setting(LCID locale)
{
    char value[16] = {};
    GetLocaleInfoA(locale, LOCALE_SDECIMAL, value, sizeof value);
    return value;
}

// tests/CMakeLists.txt runs these once more under wine in the environment that each needs, and
// names the case there: then a missing precondition is a failure, not a reason to skip.
bool CaseRequired(const char* name)
{
    const char* required = std::getenv("WINDOWS_SEPARATOR_CASE");
    return required != nullptr && std::string(required) == name;
}

TEST(WindowsSeparator, IsTheFirstCharacterOfTheUsersSetting)
{
    struct Row {
        const char* setting;
        const char* separator;
    };
    const Row rows[] = {
        {";", ";"},
        {"::", ":"},   // the first character, not the whole setting
        {"", "."},     // an empty setting gives the point, not a NUL byte
        {",", ","},
    };
    UserDecimalSetting restore;
    for (const Row& row : rows) {
        ASSERT_TRUE(UserDecimalSetting::Set(row.setting)) << row.setting;
        EXPECT_EQ(TextView(LocaleDecimalSeparator()), row.separator) << "setting '" << row.setting << "'";
    }
}

TEST(WindowsSeparator, ComesFromTheUsersLocaleNotTheSystems)
{
    const std::string user = Setting(LOCALE_USER_DEFAULT);
    const std::string system = Setting(LOCALE_SYSTEM_DEFAULT);
    if (user == system) {
        if (CaseRequired("user-not-system"))
            FAIL() << "the user's and the system's locales have one separator, '" << user << "'";
        GTEST_SKIP() << "the user's and the system's locales have one separator here";
    }
    EXPECT_EQ(TextView(LocaleDecimalSeparator()), user.substr(0, 1)) << "the system's is '" << system << "'";
}

TEST(WindowsSeparator, ADoubleByteCharacterIsTakenWhole)
{
    // U+FF0E, the full-width full stop, is 81 44 in code page 932: a lead byte and its trail.
    const char* fullWidthStop = "\x81\x44";
    if (!IsDBCSLeadByte(0x81)) {
        if (CaseRequired("double-byte"))
            FAIL() << "code page " << GetACP() << " has no double-byte characters";
        GTEST_SKIP() << "code page " << GetACP() << " has no double-byte characters";
    }
    UserDecimalSetting restore;
    ASSERT_TRUE(UserDecimalSetting::Set(fullWidthStop));
    EXPECT_EQ(TextView(LocaleDecimalSeparator()), fullWidthStop);
}

TEST(WindowsSeparator, TheFirstCharacterIsTakenWholeInTheCodePage)
{
    struct Row {
        unsigned codePage;
        const wchar_t* setting;
        const char* separator;
    };
    const Row rows[] = {
        {65001, L"\x066b", "\xd9\xab"},                  // U+066B in UTF-8: two bytes
        {65001, L"\x066b\x066b", "\xd9\xab"},
        {65001, L"\x2396", "\xe2\x8e\x96"},             // U+2396, three
        {65001, L"\xd83d\xde00", "\xf0\x9f\x98\x80"},  // U+1F600, a surrogate pair: four
        {65001, L"\xd83d,", "\xef\xbf\xbd"},           // a lone high surrogate: U+FFFD alone
        {65001, L"\xde00,", "\xef\xbf\xbd"},           // a lone low one
        {932, L"\xff0e", "\x81\x44"},                    // a lead byte and its trail
        {1252, L",", ","},
        {850, L"\x00b7", "\xfa"},                        // U+00B7 in the console's OEM code page
        {1252, L"\x066b", "?"},                           // not in the code page: its default
        {65001, L"", "."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TextView(FirstCharacterIn(row.codePage, row.setting)), row.separator) << row.codePage;
}

TEST(WindowsSeparator, AUnicodeSettingIsTakenWholeInAUtf8CodePage)
{
    // Where the ANSI code page is UTF-8 (as a locale with no ANSI code page of its own has it
    // under wine, or Windows set to use UTF-8 for every language), U+066B is two bytes.
    if (GetACP() != 65001) {
        if (CaseRequired("utf-8"))
            FAIL() << "the ANSI code page is " << GetACP() << ", not UTF-8";
        GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not UTF-8";
    }
    UserDecimalSetting restore;
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L"\x066b"));
    EXPECT_EQ(TextView(LocaleDecimalSeparator()), "\xd9\xab");
}

}  // namespace
