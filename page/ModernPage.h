// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ByteStream.h"
#include "PageCharset.h"
#include "PageHead.h"

namespace vantrell {

// The modern layout: the page a browser shows like the original, and that gives the original back byte for byte.
//   [byte-order mark] [DOCTYPE and what comes before it, raw] [<META charset="label">] prefix body suffix CR LF
// The mark, the DOCTYPE and the declaration are what a browser decides the page's rendering mode and character
// set by before any script runs, so each stays raw ahead of the script, copied from the original; the
// declaration where the page has no mark and either declared its set (an XML declaration's encoding counts
// where nothing else declares one) or declares none and was taken for a double-byte set (the browser would guess
// from the script page otherwise). The body is the encoding of every
// byte after the mark (NULs and line ends included) in the classic body's form, so the script writes the whole
// original, DOCTYPE and all. The script waits for the page to have loaded and then writes the original as a new
// document (open, write, close), so nothing of ours stays: no element, no text node, no global (the string is
// local to a function), no listener (the open erases it); its icon links are then put back where they stand, as
// Chromium fetches no icon a written document names until one is inserted again. Its prefix tells the layout apart from the classic one;
// the suffix holds no '"', '+' or line end, as the survey finds the body by the last two quotes.
inline constexpr std::string_view ModernPrefix = "<SCRIPT>new function(){var p=\"";
inline constexpr std::string_view ModernSuffix =
    "\";addEventListener('load',function(){setTimeout(function(){var d=document;d.open();d.write(unescape(p));"
    "d.close();[].forEach.call(d.querySelectorAll('link[rel~=icon]'),function(g){g.replaceWith(g)})})})}</SCRIPT>";
// The same for a page a browser may read as XML (MayReadAsXml), where no script may write the document: a wrapper
// that reads the same as XML and as HTML, lower case and well formed, its script free of '<' and '&':
//   [byte-order mark] [XmlPrologHead, raw] <html xmlns=XHTML><head>[<meta charset="label"/>] prefix body suffix
// Read as HTML it writes the original as the modern page does; read as XML it parses the original as the document
// was parsed and puts what follows its DOCTYPE in place of what follows the page's (the same prolog, raw: an
// engine may refuse to import a DOCTYPE), then runs the original's scripts in their order (one that loads a file
// holds back the rest until it has loaded, and the document's DOMContentLoaded with them), as the parser would.
inline constexpr std::string_view XhtmlModernRoot = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>";
inline constexpr std::string_view XhtmlModernPrefix = "<script>new function(){var p=\"";
inline constexpr std::string_view XhtmlModernSuffix =
    "\";var d=document,t=d.contentType,h='http://www.w3.org/1999/xhtml',y=[],s=[],g=0,w=function(e){"
    "if(e.isTrusted){g=2;e.stopImmediatePropagation()}};if(t=='text/html'){"
    "addEventListener('load',function(){setTimeout(function(){d.open();d.write(unescape(p));d.close();"
    "[].forEach.call(d.querySelectorAll('link[rel~=icon]'),function(g){g.replaceWith(g)})})});return}"
    "var x=new DOMParser().parseFromString(unescape(p),t.indexOf('xml')==-1?'application/xhtml\\x2Bxml':t),"
    "k=x.doctype?x.doctype.nextSibling:x.firstChild,o=d.doctype?d.doctype.nextSibling:d.firstChild;"
    "for(;k;k=k.nextSibling)y.push(d.importNode(k,true));"
    "y.forEach(function(n){if(n.nodeType==1)[].slice.call(n.getElementsByTagNameNS(h,'script')).forEach("
    "function(a){var e=d.createTextNode('');a.parentNode.replaceChild(e,a);s.push([a,e])})});"
    "while(o){k=o.nextSibling;d.removeChild(o);o=k}y.forEach(function(n){d.appendChild(n)});"
    "(function r(){while(s.length){var q=s.shift(),a=q[0],b=d.createElementNS(h,'script');"
    "[].forEach.call(a.attributes,function(c){b.setAttributeNS(c.namespaceURI,c.name,c.value)});"
    "while(a.firstChild)b.appendChild(a.firstChild);q[1].parentNode.replaceChild(b,q[1]);if(a.hasAttribute('src')){"
    "b.addEventListener('load',r);b.addEventListener('error',r);if(!g){g=1;"
    "d.addEventListener('DOMContentLoaded',w,true)}return}}if(g){d.removeEventListener('DOMContentLoaded',w,true);"
    "if(g==2)d.dispatchEvent(new Event('DOMContentLoaded',{bubbles:true}))}})()}</script></head></html>";
// The longest of the modern suffixes, which bounds the bytes a reader looks at for one.
inline constexpr std::size_t LongestModernSuffix = XhtmlModernSuffix.size();
static_assert(XhtmlModernSuffix.size() >= ModernSuffix.size());

// The wrapper earlier versions wrote, whose document.write left it in the document: its pages are still
// recognised and read back, never written.
inline constexpr std::string_view FormerModernPrefix = "<SCRIPT>var Page=\"";
// The suffix of the version before, whose script left the icon links it wrote as they were: after ModernPrefix.
inline constexpr std::string_view IconlessModernSuffix =
    "\";addEventListener('load',function(){setTimeout(function(){var d=document;d.open();d.write(unescape(p));"
    "d.close()})})}</SCRIPT>";
inline constexpr std::string_view FormerModernSuffix = "\";document.write(unescape(Page))</SCRIPT>";

// The modern layout's steps of the page stream (PageStream.cpp), over the front-cached source.
class TPageOut;
struct TMakeStreamOptions;
struct TPageSurvey;

// Writes the modern page of `file`, whose character set was found as `found`; `head` is its first bytes; `xml`:
// in the wrapper for a page a browser may read as XML.
void MakeModernStream(TByteSource& file, TPageOut& out, const TMakeStreamOptions& options, const TPageCharset& found,
                      std::string_view head, bool xml);

// The surveyed page is a modern page: it ends with the suffix (and a line end of its own at most), and the last
// quote ahead of it ends the prefix, with a clean body between.
bool IsModernPage(const TPageSurvey& survey);

// The page's last bytes rule out the modern layout, read without a pass over the page; false also when the source
// cannot tell its size.
class TFrontCache;
bool EndsNotModern(TFrontCache& page);

// Restores the surveyed page, which IsModernPage.
void RestoreModernStream(TByteSource& page, const TPageSurvey& survey, TByteSink& file, std::size_t blockSize);

// Restores a page that ends like a modern page, taken for one whose body follows the first prefix in its front,
// and surveys it on the way, so that it is read once: Restored where the survey then shows that it is, Surveyed
// (the survey whole, nothing written) where it shows otherwise. NotTried where the sink cannot start again, the
// source does not tell its size or no prefix stands in the front.
enum class TModernGuess { NotTried, Surveyed, Restored };
TModernGuess RestoreModernGuessed(TFrontCache& page, TPageSurvey& survey, TByteSink& file, std::size_t blockSize);

} // namespace vantrell
