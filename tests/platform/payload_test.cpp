// The payload as zoqdox-stamp writes it and the reader takes it: every blob
// found by name and read in place, later blobs welcome, and each damage
// refused with its reason and nothing taken.
#include "platform/payload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/builtin_data.h"
#include "platform/identity.h"
#include "tools/stamp/payload_writer.h"

namespace {

std::string identity(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) out += name + '\0' + value + '\0';
    return out;
}

const std::vector<std::pair<std::string, std::string>> kIdentity = {
    {"program", "garden"},     {"title", "Der Garten"},       {"version", "2.1"},
    {"farewell", "|14Bye"},    {"export_name", "GARDEN.TXT"}, {"export_done", "All done, GARDEN.TXT"},
    {"export_fatal", "ERROR"},
};

std::vector<PayloadBlob> blobs() {
    return {{"image", std::string("IMG\0\1\2", 6)},
            {"menu", "MENU"},
            {"closing", std::string(1000, 'c')},
            {"codepage", "a later blob"},
            {"identity", identity(kIdentity)}};
}

std::string written(const std::vector<PayloadBlob>& with) {
    std::string payload, why;
    EXPECT_EQ(payload_write(with, payload, why), 1) << why;
    return payload;
}

// What the test program carries, put back when a test took another payload.
struct Carried {
    const unsigned char* image = builtin_document_image;
    size_t image_length = builtin_document_image_length;
    const unsigned char* menu = builtin_menu_screen;
    size_t menu_length = builtin_menu_screen_length;
    const unsigned char* closing = builtin_closing_screen;
    size_t closing_length = builtin_closing_screen_length;
    const char* texts[7] = {kIdentityProgram,    kIdentityTitle,      kIdentityVersion,    kIdentityFarewell,
                            kIdentityExportName, kIdentityExportDone, kIdentityExportFatal};
    ~Carried() {
        builtin_document_image = image;
        builtin_document_image_length = image_length;
        builtin_menu_screen = menu;
        builtin_menu_screen_length = menu_length;
        builtin_closing_screen = closing;
        builtin_closing_screen_length = closing_length;
        const char** into[7] = {&kIdentityProgram,    &kIdentityTitle,      &kIdentityVersion,
                                &kIdentityFarewell,   &kIdentityExportName, &kIdentityExportDone,
                                &kIdentityExportFatal};
        for (int k = 0; k < 7; ++k) *into[k] = texts[k];
        payload_module_reset();
    }
};

}  // namespace

TEST(PayloadFormat, EveryBlobIsReadInPlaceByItsName) {
    const std::string payload = written(blobs());
    const auto* bytes = reinterpret_cast<const uint8_t*>(payload.data());
    const Carried carried;
    std::string why;
    ASSERT_EQ(payload_take(bytes, payload.size(), why), 1) << why;
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(builtin_document_image), builtin_document_image_length),
        std::string("IMG\0\1\2", 6));
    EXPECT_GE(builtin_document_image, bytes);
    EXPECT_LT(builtin_document_image, bytes + payload.size());
    EXPECT_EQ((builtin_document_image - bytes) % 16, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(builtin_menu_screen), builtin_menu_screen_length),
              "MENU");
    EXPECT_EQ(builtin_closing_screen_length, 1000u);
    EXPECT_STREQ(kIdentityProgram, "garden");
    EXPECT_STREQ(kIdentityTitle, "Der Garten");
    EXPECT_STREQ(kIdentityExportDone, "All done, GARDEN.TXT");
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(payload_blob("codepage", &data, &size), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "a later blob");
    EXPECT_EQ(payload_blob("font", &data, &size), 0);
}

TEST(PayloadFormat, EachDamageIsRefusedWithItsReasonAndNothingTaken) {
    const std::string good = written(blobs());
    std::vector<PayloadBlob> without_menu = blobs();
    without_menu.erase(without_menu.begin() + 1);
    std::vector<PayloadBlob> short_identity = blobs();
    short_identity.back().bytes = identity({{"program", "garden"}, {"title", "T"}});
    std::vector<PayloadBlob> open_identity = blobs();
    open_identity.back().bytes = "program";
    std::string far_entry = good;
    far_entry[16 + 18] = '\x7f';  // the first blob's offset far beyond the end
    struct Case {
        const char* name;
        std::string bytes;
        size_t size;  // 0: the whole
        const char* why;
    } cases[] = {
        {"cut short", good, good.size() - 1, "it is cut short"},
        {"the header alone", good, 16, "it is cut short"},
        {"a flipped byte", good.substr(0, 200) + static_cast<char>(good[200] ^ 1) + good.substr(201), 0,
         "its checksum does not match"},
        {"not a payload", std::string(64, 'x'), 0, "it is not a payload of this reader"},
        {"no menu", written(without_menu), 0, "it holds no menu"},
        {"an identity without texts", written(short_identity), 0, "its identity has no version"},
        {"an identity cut inside a pair", written(open_identity), 0, "its identity is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* program = kIdentityProgram;
        const unsigned char* menu = builtin_menu_screen;
        std::string why;
        EXPECT_EQ(payload_take(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                               c.size ? c.size : c.bytes.size(), why),
                  0);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(kIdentityProgram, program);
        EXPECT_EQ(builtin_menu_screen, menu);
    }
    // A blob pointing past the end, its checksum right (as a backend that
    // checked the sum itself hands it over): the list is refused.
    std::string why;
    EXPECT_EQ(payload_take_checked(reinterpret_cast<const uint8_t*>(far_entry.data()), far_entry.size(), why),
              0);
    EXPECT_EQ(why, "its list of contents is damaged");
}

TEST(PayloadFormat, TheWriterRefusesNamesTheDirectoryCannotHold) {
    std::string payload, why;
    EXPECT_EQ(payload_write({{"", "x"}}, payload, why), 0);
    EXPECT_EQ(payload_write({{"a-name-of-16-chr", "x"}}, payload, why), 0);
    EXPECT_EQ(payload_write({{"menu", "x"}, {"menu", "y"}}, payload, why), 0);
    EXPECT_EQ(why, "the blob \"menu\" is given twice");
}
