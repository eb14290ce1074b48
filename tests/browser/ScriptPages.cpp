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
