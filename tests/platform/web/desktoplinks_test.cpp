// The addresses handed to the desktop: bare web addresses get a scheme, the
// rest keeps its meaning.
#include "platform/web/desktoplinks.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* name;
    const char* address;
    const char* url;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.name;
}

class AddressToUrl : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressToUrl, GivesTheDesktopAnAddressItCanOpen) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(web::addressToUrl(QString::fromUtf8(c.address)).toString().toStdString(), c.url);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressToUrl,
    ::testing::Values(AddressCase{"bare_host", "www.orvantoworks.it",
                                  "https://www.orvantoworks.it"},
                      AddressCase{"bare_host_with_path", "example.it/pagina?x=1",
                                  "https://example.it/pagina?x=1"},
                      AddressCase{"blanks_around", "  www.example.it  ", "https://www.example.it"},
                      AddressCase{"https_kept", "https://example.it/a", "https://example.it/a"},
                      AddressCase{"http_kept", "http://example.it", "http://example.it"},
                      AddressCase{"mail_kept", "mailto:supporto@orvantoworks.it",
                                  "mailto:supporto@orvantoworks.it"},
                      AddressCase{"folder_is_file", "/home/user/Dati/", "file:///home/user/Dati/"},
                      AddressCase{"empty", "", ""}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

} // namespace

TEST(DesktopOpener, SeesEveryAddressAndItsAnswerIsTheResult) {
    QList<QUrl> seen;
    bool answer = false;
    web::setDesktopOpener([&](const QUrl& url) {
        seen.append(url);
        return answer;
    });
    EXPECT_FALSE(web::openInDefaultProgram(QStringLiteral("http://127.0.0.1:1/a?X=1|2*")));
    answer = true;
    EXPECT_TRUE(web::openInDefaultProgram(QStringLiteral("www.example.it")));
    EXPECT_FALSE(web::openInDefaultProgram(QString())) << "nothing to open reaches no one";
    web::setDesktopOpener({});
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].path(), QStringLiteral("/a"));
    EXPECT_EQ(seen[0].query(QUrl::FullyDecoded), QStringLiteral("X=1|2*"));
    EXPECT_EQ(seen[1].toString(), QStringLiteral("https://www.example.it"));
}
