#include <gtest/gtest.h>

#include <cstdlib>
#include <locale.h>

#include "strict_skip.h"
#include "system.h"

namespace {

struct Settings {
    const char* lcAll;  // nullptr: not set
    const char* lcNumeric;
    const char* lang;
    const char* separator;
    const char* lcCtype = "C";  // the encoding comes with the numeric locale, not from LC_CTYPE
};

void Set(const char* name, const char* value)
{
    if (value == nullptr)
        unsetenv(name);
    else
        setenv(name, value, 1);
}

bool Installed(const char* name)
{
    locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return false;
    freelocale(locale);
    return true;
}

TEST(LocaleDecimalSeparator, FollowsLcAllThenLcNumericThenLang)
{
    const char* de = "de_DE.UTF-8";
    const char* ps = "ps_AF.UTF-8";  // U+066B, two bytes in UTF-8
    // Configure says when it could not compile them, and why (TEST_LOCALES_MISSING).
    if (*TEST_LOCALES_MISSING != '\0')
        SKIP_UNLESS_STRICT() << "needs the test locales, but " << TEST_LOCALES_MISSING;
    for (const char* name : {de, ps, "empty_point", "cut_point", "invalid_point"})
        ASSERT_TRUE(Installed(name)) << "the tests need " << name << ", which the build compiles into "
                                        "the folder that LOCPATH names";
    // A composite value is no locale's name to setlocale, whichever variable holds it.
    const char* composite = "LC_CTYPE=de_DE.UTF-8;LC_NUMERIC=de_DE.UTF-8";
    const Settings rows[] = {
        {nullptr, nullptr, nullptr, "."},
        {nullptr, nullptr, de, ","},
        {nullptr, de, "C", ","},
        {nullptr, "C", de, "."},
        {de, "C", "C", ","},
        {"C", de, de, "."},
        {"POSIX", nullptr, de, "."},
        {"", de, nullptr, ","},                      // empty counts as not set
        {"", nullptr, de, ",", "xx_YY.UTF-8"},       // ...and leaves LC_CTYPE out of it
        {"xx_YY.UTF-8", de, de, "."},                // a locale that is not installed
        {nullptr, nullptr, "C.UTF-8", "."},
        {nullptr, nullptr, ps, "\xd9\xab"},          // the whole character, not its first byte
        {nullptr, ps, "C", "\xd9\xab"},
        {ps, de, de, "\xd9\xab"},
        {nullptr, de, ps, ","},
        {composite, nullptr, nullptr, "."},
        {nullptr, composite, de, "."},
        {nullptr, nullptr, composite, "."},
        {"empty_point", nullptr, nullptr, "."},      // a setting that is no character
        {"cut_point", nullptr, nullptr, "."},
        {"invalid_point", nullptr, nullptr, "."},
    };
    for (const Settings& row : rows) {
        Set("LC_ALL", row.lcAll);
        Set("LC_NUMERIC", row.lcNumeric);
        Set("LANG", row.lang);
        Set("LC_CTYPE", row.lcCtype);
        EXPECT_EQ(TextView(LocaleDecimalSeparator()), row.separator)
            << "LC_ALL=" << (row.lcAll ? row.lcAll : "(unset)")
            << " LC_NUMERIC=" << (row.lcNumeric ? row.lcNumeric : "(unset)")
            << " LANG=" << (row.lang ? row.lang : "(unset)") << " LC_CTYPE=" << row.lcCtype;
    }
}

}  // namespace
