// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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

} // namespace
} // namespace vantrell
