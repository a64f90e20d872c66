// Terminfo's delays taken out of the strings the backend writes by hand.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminfo.h"

TEST(TerminfoDelays, OnlyWellFormedDelaysAreTakenOut) {
    struct Case {
        const char* name;
        const char* text;
        std::string expected;
    } cases[] = {
        {"the VT100's cursor motion", "\x1b[3;7H$<5>", "\x1b[3;7H"},
        {"its attribute reset, before the end", "\x1b[m\x0f$<2>", "\x1b[m\x0f"},
        {"between two sequences", "\x1b[?5h$<200/>\x1b[?5l", "\x1b[?5h\x1b[?5l"},
        {"a decimal, proportional and mandatory", "a$<1.5*/>b", "ab"},
        {"the suffixes the other way round", "a$<3/*>b", "ab"},
        {"no digits: not a delay", "a$<>b", "a$<>b"},
        {"not closed: not a delay", "a$<5b", "a$<5b"},
        {"a dollar alone", "$5", "$5"},
        {"no string at all", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(terminfo_without_delays(c.text), c.expected);
    }
}
