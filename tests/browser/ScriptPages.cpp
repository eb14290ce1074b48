// SPDX-License-Identifier: MIT
#include "ScriptPages.h"

#include <utility>

namespace vantrell::test {

std::vector<Fixture> ScriptFixtures()
{
    std::vector<Fixture> f;
    // As search boxes and counters load their code: a script put before the first one, which must land in <head>
    // beside the page's own.
    f.push_back({"insert-before-script",
                 "<!DOCTYPE html>\n<html>\n<head>\n<title>Insert before</title>\n"
                 "<script>var s=document.createElement('script');s.id='added';"
                 "var first=document.getElementsByTagName('script')[0];first.parentNode.insertBefore(s,first);"
                 "</script>\n</head>\n<body>\n<p id=\"out\"></p>\n"
                 "<script>var all=document.scripts;document.getElementById('out').textContent='scripts '+"
                 "all.length+', first '+(all[0].id||'-')+' in '+all[0].parentNode.nodeName+', head children '+"
                 "document.head.childNodes.length+', current in '+document.currentScript.parentNode.nodeName;"
                 "</script>\n</body>\n</html>\n"});
    // A code editor's demo that shows the page's own markup.
    f.push_back({"own-inner-html",
                 "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Own markup</title>\n"
                 "</head>\n<body>\n<pre id=\"src\"></pre>\n"
                 "<script>var h=document.documentElement.innerHTML;document.getElementById('src').textContent="
                 "'markup '+h.length+' long, '+document.body.childNodes.length+' below body, '+"
                 "document.head.childNodes.length+' below head';</script>\n</body>\n</html>\n"});
    // What comes between the DOCTYPE and <html> stays a child of the document, ahead of <html>.
    f.push_back({"comment-before-html",
                 "<!DOCTYPE html>\n<!-- generated page -->\n<?xml-stylesheet href=\"style.css\"?>\n<html>\n<head>\n"
                 "<title>Before html</title>\n</head>\n<body>\n<p id=\"out\"></p>\n"
                 "<script>var k=[];for(var n=document.firstChild;n;n=n.nextSibling)k.push(n.nodeType);"
                 "document.getElementById('out').textContent='tops '+k.join(' ')+', lead kind '+"
                 "document.head.firstChild.nodeType;</script>\n</body>\n</html>\n"});
    // Comments that end where a browser ends them, not at a "-->": a script in front of a DOCTYPE that such a
    // comment does not hide must run once, a DOCTYPE after one must set the mode, a <meta> after one must declare
    // the set (Big5 許功蓋, second bytes 0x5C).
    f.push_back({"comment-abrupt-script",
                 "<!--><script>window.runs=(window.runs||0)+1</script>-->\n<!DOCTYPE html>\n<html>\n<head>\n"
                 "<title>Abrupt comment</title>\n</head>\n<body>\n<p id=\"out\"></p>\n"
                 "<script>document.getElementById('out').textContent='runs '+window.runs+', mode '+"
                 "document.compatMode;</script>\n</body>\n</html>\n"});
    f.push_back({"comment-bang-doctype",
                 "<!-- made by hand --!>\n<!DOCTYPE html>\n<html>\n<head>\n<title>Bang comment</title>\n</head>\n"
                 "<body>\n<p>Standards mode after a remark that ends in --!&gt;</p>\n<p style=\"height:50%\">half</p>\n"
                 "</body>\n</html>\n"});
    // After "--!>" too: each of the three engines shows it in Big5.
    f.push_back({"comment-bang-charset",
                 "<!-- made by hand --!>\n<meta charset=\"big5\">\n<title>\xB3\x5C\xA5\x5C\xBB\x5C</title>\n"
                 "<p>\xA5\x5C\xB3\x5C\xBB\x5C</p>\n"});
    f.push_back({"comment-abrupt-charset",
                 "<!-->\n<meta charset=\"big5\">\n<title>\xB3\x5C\xA5\x5C\xBB\x5C</title>\n"
                 "<p>\xB3\x5C\xA5\x5C\xBB\x5C \xB3\x5C\xA5\x5C\xBB\x5C</p>\n"});
    return f;
}

bool ShowsItsOwnDocument(const Fixture& fixture)
{
    for (const Fixture& mine : ScriptFixtures())
        if (mine.name == fixture.name)
            return true;
    return false;
}

std::vector<Fixture> StageFixtures()
{
    std::vector<Fixture> all = Fixtures();
    for (Fixture& fixture : ScriptFixtures())
        all.push_back(std::move(fixture));
    return all;
}

} // namespace vantrell::test
