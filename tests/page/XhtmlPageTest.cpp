// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ClearHead.h"
#include "Exception.h"
#include "LockedOptions.h"
#include "LockedPage.h"
#include "ModernPage.h"
#include "PageFile.h"
#include "PageHead.h"
#include "PageStream.h"
#include "ScriptPage.h"

namespace vantrell {
namespace {

using namespace std::literals;


const std::string kXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kXhtml10 =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">";
const std::string kNamespace = "<html xmlns=\"http://www.w3.org/1999/xhtml\">";

struct XmlCase {
    std::string name;
    std::string file;
    bool xml;
};

TEST(XhtmlPage, PagesABrowserMayReadAsXmlAreToldByNameOrByLook)
{
    const std::vector<XmlCase> cases = {
        {"a.xhtml", "<p>x</p>", true},
        {"dir/A.XHT", "<p>x</p>", true},
        {"a.xhtml.html", "<p>x</p>", false},
        {"a.html", kXml + "<html><p>x</p></html>", true},
        {"a.html", "\xEF\xBB\xBF" + kXml + "<p>x</p>", true},
        {"a.html", "<?xml-stylesheet href=\"a.css\"?><p>x</p>", false},
        {"a.html", kXhtml10 + "<html><p>x</p></html>", true},
        {"a.html", "<!-- c -->\n" + kXhtml10 + "<p>x</p>", true},
        {"a.html", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><p>x</p>", false},
        {"a.html", "<!DOCTYPE html>" + kNamespace + "<p>x</p></html>", true},
        {"a.html", "<HTML LANG=en XMLNS = 'http://www.w3.org/1999/xhtml'><p>x</p></HTML>", true},
        {"a.html", "<html xmlns:og=\"http://ogp.me/ns#\" xmlns=\"http://www.w3.org/1999/xhtml\"><p>x</p></html>", true},
        {"a.html", "<html xmlns=\"http://www.w3.org/2000/svg\"><p>x</p></html>", false},
        {"a.html", "<html lang=\"en\"><p xmlns=\"http://www.w3.org/1999/xhtml\">x</p></html>", false},
        {"a.html", "<htmlx xmlns=\"http://www.w3.org/1999/xhtml\"><p>x</p>", false},
        {"a.html", "<!DOCTYPE html><html><p>x</p></html>", false},
        // Past what a browser sniffs, a namespace tells nothing.
        {"a.html", "<!--" + std::string(1100, 'c') + "-->" + kNamespace + "<p>x</p></html>", false},
    };
    for (const XmlCase& c : cases) {
        SCOPED_TRACE(c.name + " " + c.file.substr(0, 80));
        EXPECT_EQ(MayReadAsXml(c.name, c.file), c.xml);
        // Only such a page gets the XML wrapper; every other modern page keeps the HTML one.
        const std::string page = MakePageBytes(c.file, TPageLayout::Modern, c.name);
        EXPECT_EQ(page.find(XhtmlModernPrefix) != std::string::npos, c.xml);
        EXPECT_EQ(page.find(ModernPrefix) != std::string::npos, !c.xml);
        EXPECT_EQ(RestorePageBytes(page, c.name), c.file);
    }
}

struct WrapperCase {
    std::string file;
    std::string head; // what comes before the wrapper's root: the XML reader's prolog, raw
    std::string meta; // the declaration inside it
};

// The wrapper reads as XML and as HTML alike: the original's prolog first (an XML declaration must open an XML
// document, and names its set), one lower-case root in the XHTML namespace, empty elements closed, and a script
// with no '<' or '&' that an XML reader would take for markup.
TEST(XhtmlPage, TheWrapperIsWellFormedXmlAheadOfTheOriginalsBody)
{
    const std::string gb = "<?xml version=\"1.0\" encoding=\"gb2312\"?>";
    const std::vector<WrapperCase> cases = {
        {kXml + "\n" + kXhtml10 + "\n" + kNamespace + "<body><p>\xE4\xBD\xA0 &amp; &lt;</p></body></html>",
         kXml + "\n" + kXhtml10, "<meta charset=\"utf-8\"/>"},
        // No DOCTYPE: the declaration alone leads, and names the set that is declared again for an HTML reader.
        {gb + "\n" + kNamespace + "<body><p>\xD6\xD0</p></body></html>", gb, "<meta charset=\"gb2312\"/>"},
        {"\xEF\xBB\xBF" + kNamespace + "<body><p>\xE4\xBD\xA0</p></body></html>", "\xEF\xBB\xBF", ""},
        {kNamespace + "<head><meta charset=\"big5\"/></head><body><p>\xA5\x5C</p></body></html>", "",
         "<meta charset=\"big5\"/>"},
    };
    for (const WrapperCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string page = MakePageBytes(c.file, TPageLayout::Modern, "page.xhtml");
        const std::string start = c.head + std::string(XhtmlModernRoot) + c.meta + std::string(XhtmlModernPrefix);
        ASSERT_TRUE(page.starts_with(start)) << page.substr(0, 300);
        ASSERT_TRUE(page.ends_with(std::string(XhtmlModernSuffix) + "\r\n"));
        const std::string_view body =
            std::string_view(page).substr(start.size(), page.size() - start.size() - XhtmlModernSuffix.size() - 2);
        EXPECT_EQ(body.find_first_of("<&]\"\r\n"), std::string_view::npos) << body;
        EXPECT_EQ(FindPageLayout(page), TPageLayout::Modern);
        EXPECT_EQ(RestorePageBytes(page, "page.xhtml"), c.file);
    }
    const std::string_view script = XhtmlModernSuffix.substr(0, XhtmlModernSuffix.find("</script>"));
    EXPECT_EQ(script.find_first_of("<&"), std::string_view::npos);
    EXPECT_EQ(XhtmlModernPrefix.find_first_of("<&", 1), std::string_view::npos);
    // The modern reader finds the body by its last two quotes.
    EXPECT_EQ(XhtmlModernSuffix.find_first_of("\"+\r\n", 1), std::string_view::npos);
}

// The classic page keeps the name, so one named .xhtml is read as XML, where its document.write fails: warned of
// by name. One that only looks like XHTML loses its DOCTYPE and XML declaration in the classic page, which a
// browser then reads as HTML.
TEST(XhtmlPage, TheClassicLayoutWarnsOfAPageNamedAsXml)
{
    const auto limits = [](const std::string& file, const std::string& name) {
        TViewSource source(file);
        std::string page;
        TStringSink sink(page);
        return MakePageStream(source, sink, name, {}).classicLimits;
    };
    const std::string plain = "<html><p>x</p></html>";
    EXPECT_EQ(limits(plain, "a.xhtml"), std::vector<std::string>{std::string(XmlPageLimit)});
    EXPECT_EQ(limits(plain, "b/A.XHT"), std::vector<std::string>{std::string(XmlPageLimit)});
    EXPECT_TRUE(limits(plain, "a.html").empty());
    EXPECT_TRUE(limits(kXml + plain, "a.html").empty());
    EXPECT_EQ(limits(kXhtml10 + plain, "a.xhtml"),
              (std::vector<std::string>{std::string(DoctypeLimit), std::string(XmlPageLimit)}));
    EXPECT_NE(WindowLimitText(XmlPageLimit), XmlPageLimit);
}

// A page a browser may read as XML is locked in the form well formed as XML too: the declaration naming the set
// the <meta> names (or none), the XHTML namespace, every empty element closed, the script in a CDATA section. It
// reads back with the password like any other; a page that mixes the two forms is none.
TEST(XhtmlPage, TheLockedPageOfAPageReadAsXmlIsWellFormedXmlAndReadsBack)
{
    TLockKeyring keyring([](bool) { return std::optional<crypto::TSecret>(crypto::TSecret("password")); }, 1);
    const auto lock = [&](const std::string& file, const std::string& name) {
        TViewSource source(file);
        std::string page;
        TStringSink sink(page);
        MakePageStream(source, sink, name, test::LockedOptions(keyring));
        return page;
    };
    const auto restore = [&](const std::string& page) {
        TViewSource source(page);
        return RestorePageString(source, "p", &keyring);
    };
    const std::string gb = "<?xml version=\"1.0\" encoding=\"gb2312\"?>" + kNamespace + "<p>\xD6\xD0</p></html>";
    const std::string ascii = kNamespace + "<p>x</p></html>";
    const std::string xhtml = "<?xml version=\"1.0\" encoding=\"gb2312\"?><!DOCTYPE html><html xmlns=";
    const std::string plain = "<?xml version=\"1.0\"?><!DOCTYPE html><html xmlns=";
    for (const auto& [file, name, start] :
         {std::tuple{gb, "a.html"s, xhtml}, {ascii, "a.xhtml"s, plain}, {"<p>x</p>"s, "a.XHT"s, plain}}) {
        SCOPED_TRACE(name + " " + file);
        const std::string page = lock(file, name);
        EXPECT_TRUE(page.starts_with(start)) << page.substr(0, 200);
        if (file == gb) {
            EXPECT_NE(page.find("<meta charset=\"gb2312\"/>"), std::string::npos);
        }
        for (const std::string_view tag : {"<meta ", "<input "})
            for (std::size_t at = page.find(tag); at != std::string::npos; at = page.find(tag, at + 1))
                EXPECT_EQ(page[page.find('>', at) - 1], '/') << page.substr(at, 80);
        const std::size_t open = page.find("<script>/*<![CDATA[*/");
        const std::size_t close = page.find("/*]]>*/</script></body></html>\r\n");
        ASSERT_NE(open, std::string::npos);
        ASSERT_NE(close, std::string::npos);
        EXPECT_EQ(page.find("]]>"), close + 2) << "one CDATA section, closed once";
        // Outside the CDATA section an '&' only starts a character reference.
        for (std::size_t at = page.find('&'); at < open; at = page.find('&', at + 1))
            EXPECT_EQ(page.substr(at, 3), "&#x");
        EXPECT_EQ(restore(page), file);
    }
    // Not one form nor the other: refused as no locked page.
    const std::string page = lock(gb, "a.html");
    std::string otherSet = page;
    otherSet.replace(otherSet.find("encoding=\"gb2312\""), 17, "encoding=\"big5\"");
    std::string noDeclaration = page.substr(page.find("?>") + 2);
    std::string htmlEnd = page;
    htmlEnd.replace(htmlEnd.find("/*]]>*/</script>"), 16, "</script>");
    for (const std::string& changed : {otherSet, noDeclaration, htmlEnd}) {
        TViewSource source(changed);
        EXPECT_THROW(RestorePageString(source, "p", &keyring), Exception);
    }
    // A page a browser reads as HTML keeps the HTML form.
    EXPECT_TRUE(lock("<p>x</p>", "a.html").starts_with("<!DOCTYPE html><html><head>"));
}

// The XML form takes the site's own words, each in the one escaped spelling, and the previews' elements in the
// clear, each meta and link closed and the script that takes them out again one an XML reader runs. Both are read
// back strictly: the HTML spelling of the clear in the XML form is no locked page. What cannot be made well formed
// as XML is refused with a word of why, where the HTML form takes it.
TEST(XhtmlPage, TheLockedXmlFormTakesTheSitesWordsAndWhatStandsInTheClear)
{
    TLockKeyring keyring([](bool) { return std::optional<crypto::TSecret>(crypto::TSecret("password")); }, 1);
    TLockedTexts words = BuiltInLockedTexts(TFormLanguage::English);
    words.title = "<Site> & \"its\" ]]> \u00E9\tpage";
    words.button = "\U0001F512 Open";
    const auto lock = [&](const std::string& file, const std::string& name, const TLockedTexts& texts) {
        TViewSource source(file);
        std::string page;
        TStringSink sink(page);
        TMakeStreamOptions options = test::LockedOptions(keyring);
        options.clearHead = true;
        options.lockedTexts = &texts;
        MakePageStream(source, sink, name, options);
        return page;
    };
    const auto restore = [&](const std::string& page) {
        TViewSource source(page);
        return RestorePageString(source, "p", &keyring);
    };
    const std::string file = kXml + kNamespace +
                             "<head><title>T &amp; &#x4E2D;</title><meta name=\"description\" content=\"d &lt;\">"
                             "<link rel=\"icon\" href=\"i.png\" /></head><body><p>x</p></body></html>";
    const std::string page = lock(file, "a.xhtml", words);
    EXPECT_NE(page.find("<title>&#x3C;Site&#x3E; &#x26; &#x22;its&#x22; ]]&#x3E; &#xE9;&#x9;page</title>"),
              std::string::npos);
    EXPECT_NE(page.find("<button id=\"vl-open\">&#x1F512; Open</button>"), std::string::npos);
    const std::string clear = "<title>T &amp; &#x4E2D;</title><meta name=\"description\" content=\"d &lt;\"/>"
                              "<link rel=\"icon\" href=\"i.png\" /><script>new function(){";
    const std::size_t clearAt = page.find(clear);
    ASSERT_NE(clearAt, std::string::npos) << page.substr(0, 600);
    EXPECT_EQ(page.find("<SCRIPT>"), std::string::npos);
    for (const std::string_view tag : {"<meta ", "<input ", "<link "})
        for (std::size_t at = page.find(tag); at != std::string::npos; at = page.find(tag, at + 1))
            EXPECT_EQ(page[page.find('>', at) - 1], '/') << page.substr(at, 80);
    // Outside the CDATA section an '&' only starts a reference XML knows without a DTD.
    const std::size_t open = page.find("<script>/*<![CDATA[*/");
    ASSERT_NE(open, std::string::npos);
    EXPECT_EQ(page.find("]]>"), page.find("/*]]>*/</script></body></html>") + 2);
    for (std::size_t at = page.find('&'); at < open; at = page.find('&', at + 1))
        EXPECT_TRUE(page.substr(at, 3) == "&#x" || page.substr(at, 5) == "&amp;" || page.substr(at, 4) == "&lt;")
            << page.substr(at, 10);
    {
        TViewSource source(page);
        const std::optional<TLockedHead> head = ReadLockedHead(source);
        ASSERT_TRUE(head);
        EXPECT_TRUE(head->xml);
        EXPECT_TRUE(head->current);
        EXPECT_TRUE(head->clear.starts_with("<title>T &amp;"));
    }
    EXPECT_EQ(restore(page), file);

    // The clear as the HTML form spells it, its script's HTML spelling, a title the original does not have: none
    // reads back.
    std::string htmlClear = page;
    htmlClear.replace(htmlClear.find("&lt;\"/>"), 7, "&lt;\">");
    std::string htmlRemover = page;
    htmlRemover.replace(clearAt + clear.size() - 23, 8, "<SCRIPT>");
    htmlRemover.replace(htmlRemover.find("</script>", clearAt), 9, "</SCRIPT>");
    std::string otherTitle = page;
    otherTitle.replace(clearAt, 8, "<title>U");
    for (const std::string& changed : {htmlClear, htmlRemover, otherTitle}) {
        TViewSource source(changed);
        EXPECT_THROW(RestorePageString(source, "p", &keyring), Exception) << changed.substr(0, 400);
    }

    // Refused in the XML form, taken in the HTML one (of a page that is XML by its name alone).
    TLockedTexts noncharacter = words;
    noncharacter.prompt = "a\uFFFEb";
    struct Refused {
        std::string file;
        const TLockedTexts* texts;
        std::string message;
    };
    const std::vector<Refused> refused = {
        {"<html><head><meta name=description content=\"d\"/></head></html>", &words, XmlClearHeadMessage("a.xhtml")},
        {"<html><head><title>a&nbsp;b</title></head></html>", &words, XmlClearHeadMessage("a.xhtml")},
        {"<html><head><title>a</TITLE></head></html>", &words, XmlClearHeadMessage("a.xhtml")},
        {"<html><head><meta name=\"author\" name=\"x\"/></head></html>", &words, XmlClearHeadMessage("a.xhtml")},
        {"<html><head><title>x</title></head></html>", &noncharacter, XmlFormTextMessage("a.xhtml", noncharacter.prompt)},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.file);
        try {
            lock(c.file, "a.xhtml", *c.texts);
            ADD_FAILURE() << "locked";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(restore(lock(c.file, "a.html", *c.texts)), c.file);
    }
}

// Each preview element as it stands in the XML form: a meta or link closed, a title as it is; nothing where one
// is not well formed as XML.
TEST(XhtmlPage, PreviewElementsAreClosedForXmlOrRefused)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"", ""},
        {"<meta property=\"og:title\" content='a \"b\"'>", "<meta property=\"og:title\" content='a \"b\"'/>"},
        {"<link rel=\"canonical\" href=\"/a?b=1&amp;c=2\"/>", "<link rel=\"canonical\" href=\"/a?b=1&amp;c=2\"/>"},
        {"<TITLE lang=\"en\">A &#65; &#x42;</TITLE>", "<TITLE lang=\"en\">A &#65; &#x42;</TITLE>"},
        {"<link rel=\"canonical\" href=\"/a?b=1&c=2\">", std::nullopt},
        {"<meta name=\"robots\" content=\"x\" hidden>", std::nullopt},
        {"<meta name=\"robots\" content=\"&#xFFFE;\">", std::nullopt},
        {"<meta name=\"robots\" content=\"&#0;\">", std::nullopt},
        {"<title>a < b</title>", std::nullopt},
        {"<title>a ]]> b</title>", std::nullopt},
    };
    for (const auto& [head, xml] : cases) {
        SCOPED_TRACE(head);
        const std::string clear = ClearHead(head);
        const std::optional<std::string> got = XmlClearHead(clear);
        if (!xml || xml->empty()) {
            EXPECT_EQ(got, xml);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->starts_with(*xml)) << *got;
        EXPECT_EQ(ClearHeadLength(*got, true), got->size());
        EXPECT_EQ(ClearHeadLength(*got, false), std::nullopt);
    }
}

} // namespace
} // namespace vantrell
