// SPDX-License-Identifier: MIT
#include "LockedPage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

#include "Base64.h"
#include "CharClass.h"
#include "ClearHead.h"
#include "Exception.h"
#include "PageBlocks.h"
#include "PageHead.h"
#include "PageLayout.h"
#include "PageStream.h"
#include "SecretMemory.h"
#include "Utf8.h"

namespace vantrell {
namespace {

// The page is ASCII from end to end but for what stands in the clear, so that any set it is read in gives the same
// script; the form's words stand in character references wherever they are not plain ASCII, and the script holds
// none.
constexpr std::string_view kStart = "<!DOCTYPE html><html><head>";
constexpr std::string_view kCharsetOpen = "<meta charset=\"";
constexpr std::string_view kCharsetClose = "\">";
constexpr std::string_view kMark = "<meta name=\"generator\" content=\"Vantrell locked page\">";
// The form, its words between its pieces: the title, the prompt, the check box's label, the button and the
// script's messages (a wrong password, none, at work, no Web Crypto), which the script takes from the message's
// attributes. Only AppendEscaped's spelling of a text is read back.
constexpr std::string_view kFormPieces[] = {
    "<meta name=\"viewport\" content=\"width=device-width\"><title>",
    "</title><style>body{font:16px sans-serif;margin:3em auto;max-width:30em;padding:0 1em}"
    "#vl-password{width:100%;box-sizing:border-box;font-size:16px;padding:.4em;margin:.5em 0}"
    "#vl-message{color:#b00020;min-height:1.5em}</style></head><body>"
    "<form id=\"vl-form\" autocomplete=\"off\"><p><label for=\"vl-password\">",
    "</label></p><input type=\"password\" id=\"vl-password\"><p><label><input type=\"checkbox\" id=\"vl-remember\"> ",
    "</label></p><p><button id=\"vl-open\">",
    "</button></p><p id=\"vl-message\" role=\"alert\" data-wrong=\"",
    "\" data-empty=\"",
    "\" data-busy=\"",
    "\" data-no-crypto=\"",
    "\"></p></form>",
};
constexpr std::size_t kFormTexts = std::size(kFormPieces) - 1;
constexpr std::string_view kScriptStart = "<script>new function(){var Lock={format:";
// After the data's closing quote. The remembered key is the derived one, under the run's salt, so every page of
// the run opens with it and the password itself is never stored. The original is written as a new document only
// once the lock page has loaded (an open while it still loads would add the original to the form), and its
// autofocus field is given the focus that a written document does not get by itself; its icon links are put
// back where they stand, as Chromium fetches no icon a written document names until one is inserted again; the
// function keeps every name of ours out of the page's globals. A page shown in a frame asks its parent for the
// run's key (by the salt's name, which is no secret) instead of asking the visitor; an unlocked parent answers a window of its own
// origin, or from file://, whose origins are opaque and cannot be told apart, only its own frames. The key so
// given stays in the tab, and a wrong one opens nothing (the cipher's tag). The password field, and the original's
// autofocus field, take the focus only in a page of its own, as a browser lets no frame take it by itself.
constexpr std::string_view kSuffix =
    "\"};(function(){var d=document,f=d.getElementById(\"vl-form\"),p=d.getElementById(\"vl-password\"),"
    "r=d.getElementById(\"vl-remember\"),b=d.getElementById(\"vl-open\"),m=d.getElementById(\"vl-message\"),"
    "c=window.crypto&&window.crypto.subtle,L=Lock,n=\"vantrell-key:\"+L.iterations+\":\"+L.salt;Lock=null;"
    "function say(k){m.textContent=m.getAttribute(\"data-\"+k)}"
    "function bin(s){var t=atob(s),a=new Uint8Array(t.length);for(var i=0;i<t.length;i++)a[i]=t.charCodeAt(i);"
    "return a}"
    "function b64(a){a=new Uint8Array(a);var s=\"\";for(var i=0;i<a.length;i++)s+=String.fromCharCode(a[i]);"
    "return btoa(s)}"
    "if(!c){say(\"no-crypto\");p.disabled=b.disabled=r.disabled=true;"
    "f.onsubmit=function(){return false};return}"
    "function unlock(k){return c.importKey(\"raw\",k,\"AES-GCM\",false,[\"decrypt\"]).then(function(key){"
    "return c.decrypt({name:\"AES-GCM\",iv:bin(L.nonce)},key,bin(L.data))})}"
    "var local=location.protocol==\"file:\";"
    "function ours(w){for(var i=0;i<frames.length;i++)if(frames[i]===w)return true;return false}"
    "function show(t,key){try{t=new TextDecoder(d.characterSet).decode(t)}catch(e){t=new TextDecoder().decode(t)}"
    "function w(){d.open();d.write(t);d.close();"
    "for(var j=0,g=d.querySelectorAll(\"link[rel~=icon]\");j<g.length;j++)g[j].replaceWith(g[j]);var a=d.querySelector(\"[autofocus]\");"
    "if(a&&parent===window&&(!d.activeElement||d.activeElement===d.body))a.focus();"
    "addEventListener(\"message\",function(e){var q=e.data;if(!q||q.vantrellAsk!==n||!e.source)return;"
    "if(local?!ours(e.source):e.origin!==location.origin)return;"
    "e.source.postMessage({vantrellKey:n,key:key},local?\"*\":e.origin)})}"
    "if(d.readyState==\"complete\")w();else addEventListener(\"load\",function(){setTimeout(w)})}"
    "var s=null;try{s=sessionStorage.getItem(n)}catch(e){}"
    "if(s)unlock(bin(s)).then(function(t){show(t,s)},function(){try{sessionStorage.removeItem(n)}catch(e){}});"
    "else if(parent!==window){addEventListener(\"message\",function(e){var q=e.data;"
    "if(e.source!==parent||!q||q.vantrellKey!==n||typeof q.key!==\"string\")return;"
    "unlock(bin(q.key)).then(function(t){show(t,q.key)},function(){})});parent.postMessage({vantrellAsk:n},\"*\")}"
    "if(parent===window)p.focus();"
    "f.onsubmit=function(e){e.preventDefault();if(!p.value){say(\"empty\");"
    "return}b.disabled=true;say(\"busy\");var k;"
    "c.importKey(\"raw\",new TextEncoder().encode(p.value),\"PBKDF2\",false,[\"deriveBits\"]).then(function(w){"
    "return c.deriveBits({name:\"PBKDF2\",hash:\"SHA-256\",salt:bin(L.salt),iterations:L.iterations},w,256)})"
    ".then(function(x){k=x;return unlock(x)}).then(function(t){if(r.checked)try{sessionStorage.setItem(n,b64(k))}"
    "catch(e){}show(t,b64(k))},function(){b.disabled=false;"
    "say(\"wrong\");p.select()})}})()}"
    "</script></body></html>";

// The form and the ends of the script of the versions before, whose words stood in the form and in the script
// (Chinese alone), with its icon links put back and before that: their pages are still read back, never written.
constexpr std::string_view kScriptWordsForm =
    "<meta name=\"viewport\" content=\"width=device-width\">"
    "<title>&#x53D7;&#x5BC6;&#x7801;&#x4FDD;&#x62A4;&#x7684;&#x9875;&#x9762;</title>"
    "<style>body{font:16px sans-serif;margin:3em auto;max-width:30em;padding:0 1em}"
    "#vl-password{width:100%;box-sizing:border-box;font-size:16px;padding:.4em;margin:.5em 0}"
    "#vl-message{color:#b00020;min-height:1.5em}</style></head><body>"
    "<form id=\"vl-form\" autocomplete=\"off\"><p><label for=\"vl-password\">"
    "&#x6B64;&#x9875;&#x9762;&#x5DF2;&#x52A0;&#x5BC6;&#xFF0C;&#x8BF7;&#x8F93;&#x5165;&#x5BC6;&#x7801;&#xFF1A;"
    "</label></p><input type=\"password\" id=\"vl-password\">"
    "<p><label><input type=\"checkbox\" id=\"vl-remember\"> "
    "&#x5728;&#x672C;&#x6B21;&#x6D4F;&#x89C8;&#x5668;&#x4F1A;&#x8BDD;&#x4E2D;&#x8BB0;&#x4F4F;&#xFF08;&#x5173;"
    "&#x95ED;&#x6807;&#x7B7E;&#x9875;&#x540E;&#x5931;&#x6548;&#xFF09;</label></p>"
    "<p><button id=\"vl-open\">&#x6253;&#x5F00;</button></p><p id=\"vl-message\" role=\"alert\"></p></form>";
constexpr std::string_view kScriptWordsSuffix =
    "\"};(function(){var d=document,f=d.getElementById(\"vl-form\"),p=d.getElementById(\"vl-password\"),"
    "r=d.getElementById(\"vl-remember\"),b=d.getElementById(\"vl-open\"),m=d.getElementById(\"vl-message\"),"
    "c=window.crypto&&window.crypto.subtle,L=Lock,n=\"vantrell-key:\"+L.iterations+\":\"+L.salt;Lock=null;"
    "function say(t){m.textContent=t}"
    "function bin(s){var t=atob(s),a=new Uint8Array(t.length);for(var i=0;i<t.length;i++)a[i]=t.charCodeAt(i);"
    "return a}"
    "function b64(a){a=new Uint8Array(a);var s=\"\";for(var i=0;i<a.length;i++)s+=String.fromCharCode(a[i]);"
    "return btoa(s)}"
    "if(!c){say(\"\\u6B64\\u9875\\u9762\\u9700\\u8981\\u901A\\u8FC7 https:// \\u6216\\u672C\\u5730\\u6587\\u4EF6"
    "\\u6253\\u5F00\\uFF1A\\u6D4F\\u89C8\\u5668\\u53EA\\u5728\\u5B89\\u5168\\u8FDE\\u63A5\\u4E2D\\u63D0\\u4F9B"
    "\\u89E3\\u5BC6\\u6240\\u9700\\u7684 Web Crypto\\u3002\");p.disabled=b.disabled=r.disabled=true;"
    "f.onsubmit=function(){return false};return}"
    "function unlock(k){return c.importKey(\"raw\",k,\"AES-GCM\",false,[\"decrypt\"]).then(function(key){"
    "return c.decrypt({name:\"AES-GCM\",iv:bin(L.nonce)},key,bin(L.data))})}"
    "var local=location.protocol==\"file:\";"
    "function ours(w){for(var i=0;i<frames.length;i++)if(frames[i]===w)return true;return false}"
    "function show(t,key){try{t=new TextDecoder(d.characterSet).decode(t)}catch(e){t=new TextDecoder().decode(t)}"
    "function w(){d.open();d.write(t);d.close();"
    "for(var j=0,g=d.querySelectorAll(\"link[rel~=icon]\");j<g.length;j++)g[j].replaceWith(g[j]);var a=d.querySelector(\"[autofocus]\");"
    "if(a&&parent===window&&(!d.activeElement||d.activeElement===d.body))a.focus();"
    "addEventListener(\"message\",function(e){var q=e.data;if(!q||q.vantrellAsk!==n||!e.source)return;"
    "if(local?!ours(e.source):e.origin!==location.origin)return;"
    "e.source.postMessage({vantrellKey:n,key:key},local?\"*\":e.origin)})}"
    "if(d.readyState==\"complete\")w();else addEventListener(\"load\",function(){setTimeout(w)})}"
    "var s=null;try{s=sessionStorage.getItem(n)}catch(e){}"
    "if(s)unlock(bin(s)).then(function(t){show(t,s)},function(){try{sessionStorage.removeItem(n)}catch(e){}});"
    "else if(parent!==window){addEventListener(\"message\",function(e){var q=e.data;"
    "if(e.source!==parent||!q||q.vantrellKey!==n||typeof q.key!==\"string\")return;"
    "unlock(bin(q.key)).then(function(t){show(t,q.key)},function(){})});parent.postMessage({vantrellAsk:n},\"*\")}"
    "if(parent===window)p.focus();"
    "f.onsubmit=function(e){e.preventDefault();if(!p.value){say(\"\\u8BF7\\u8F93\\u5165\\u5BC6\\u7801\\u3002\");"
    "return}b.disabled=true;say(\"\\u6B63\\u5728\\u89E3\\u5BC6\\u2026\");var k;"
    "c.importKey(\"raw\",new TextEncoder().encode(p.value),\"PBKDF2\",false,[\"deriveBits\"]).then(function(w){"
    "return c.deriveBits({name:\"PBKDF2\",hash:\"SHA-256\",salt:bin(L.salt),iterations:L.iterations},w,256)})"
    ".then(function(x){k=x;return unlock(x)}).then(function(t){if(r.checked)try{sessionStorage.setItem(n,b64(k))}"
    "catch(e){}show(t,b64(k))},function(){b.disabled=false;"
    "say(\"\\u5BC6\\u7801\\u9519\\u8BEF\\uFF0C\\u8BF7\\u91CD\\u8BD5\\u3002\");p.select()})}})()}"
    "</script></body></html>";

constexpr std::string_view kScriptWordsNoIconSuffix =
    "\"};(function(){var d=document,f=d.getElementById(\"vl-form\"),p=d.getElementById(\"vl-password\"),"
    "r=d.getElementById(\"vl-remember\"),b=d.getElementById(\"vl-open\"),m=d.getElementById(\"vl-message\"),"
    "c=window.crypto&&window.crypto.subtle,L=Lock,n=\"vantrell-key:\"+L.iterations+\":\"+L.salt;Lock=null;"
    "function say(t){m.textContent=t}"
    "function bin(s){var t=atob(s),a=new Uint8Array(t.length);for(var i=0;i<t.length;i++)a[i]=t.charCodeAt(i);"
    "return a}"
    "function b64(a){a=new Uint8Array(a);var s=\"\";for(var i=0;i<a.length;i++)s+=String.fromCharCode(a[i]);"
    "return btoa(s)}"
    "if(!c){say(\"\\u6B64\\u9875\\u9762\\u9700\\u8981\\u901A\\u8FC7 https:// \\u6216\\u672C\\u5730\\u6587\\u4EF6"
    "\\u6253\\u5F00\\uFF1A\\u6D4F\\u89C8\\u5668\\u53EA\\u5728\\u5B89\\u5168\\u8FDE\\u63A5\\u4E2D\\u63D0\\u4F9B"
    "\\u89E3\\u5BC6\\u6240\\u9700\\u7684 Web Crypto\\u3002\");p.disabled=b.disabled=r.disabled=true;"
    "f.onsubmit=function(){return false};return}"
    "function unlock(k){return c.importKey(\"raw\",k,\"AES-GCM\",false,[\"decrypt\"]).then(function(key){"
    "return c.decrypt({name:\"AES-GCM\",iv:bin(L.nonce)},key,bin(L.data))})}"
    "var local=location.protocol==\"file:\";"
    "function ours(w){for(var i=0;i<frames.length;i++)if(frames[i]===w)return true;return false}"
    "function show(t,key){try{t=new TextDecoder(d.characterSet).decode(t)}catch(e){t=new TextDecoder().decode(t)}"
    "function w(){d.open();d.write(t);d.close();var a=d.querySelector(\"[autofocus]\");"
    "if(a&&parent===window&&(!d.activeElement||d.activeElement===d.body))a.focus();"
    "addEventListener(\"message\",function(e){var q=e.data;if(!q||q.vantrellAsk!==n||!e.source)return;"
    "if(local?!ours(e.source):e.origin!==location.origin)return;"
    "e.source.postMessage({vantrellKey:n,key:key},local?\"*\":e.origin)})}"
    "if(d.readyState==\"complete\")w();else addEventListener(\"load\",function(){setTimeout(w)})}"
    "var s=null;try{s=sessionStorage.getItem(n)}catch(e){}"
    "if(s)unlock(bin(s)).then(function(t){show(t,s)},function(){try{sessionStorage.removeItem(n)}catch(e){}});"
    "else if(parent!==window){addEventListener(\"message\",function(e){var q=e.data;"
    "if(e.source!==parent||!q||q.vantrellKey!==n||typeof q.key!==\"string\")return;"
    "unlock(bin(q.key)).then(function(t){show(t,q.key)},function(){})});parent.postMessage({vantrellAsk:n},\"*\")}"
    "if(parent===window)p.focus();"
    "f.onsubmit=function(e){e.preventDefault();if(!p.value){say(\"\\u8BF7\\u8F93\\u5165\\u5BC6\\u7801\\u3002\");"
    "return}b.disabled=true;say(\"\\u6B63\\u5728\\u89E3\\u5BC6\\u2026\");var k;"
    "c.importKey(\"raw\",new TextEncoder().encode(p.value),\"PBKDF2\",false,[\"deriveBits\"]).then(function(w){"
    "return c.deriveBits({name:\"PBKDF2\",hash:\"SHA-256\",salt:bin(L.salt),iterations:L.iterations},w,256)})"
    ".then(function(x){k=x;return unlock(x)}).then(function(t){if(r.checked)try{sessionStorage.setItem(n,b64(k))}"
    "catch(e){}show(t,b64(k))},function(){b.disabled=false;"
    "say(\"\\u5BC6\\u7801\\u9519\\u8BEF\\uFF0C\\u8BF7\\u91CD\\u8BD5\\u3002\");p.select()})}})()}"
    "</script></body></html>";

// The form, the script's start and its end as earlier versions wrote them (an autofocus field, a global Lock, the
// original written while the lock page might still load, no frames let in): their pages are still read back,
// never written.
constexpr std::string_view kFormerForm =
    "<meta name=\"viewport\" content=\"width=device-width\">"
    "<title>&#x53D7;&#x5BC6;&#x7801;&#x4FDD;&#x62A4;&#x7684;&#x9875;&#x9762;</title>"
    "<style>body{font:16px sans-serif;margin:3em auto;max-width:30em;padding:0 1em}"
    "#vl-password{width:100%;box-sizing:border-box;font-size:16px;padding:.4em;margin:.5em 0}"
    "#vl-message{color:#b00020;min-height:1.5em}</style></head><body>"
    "<form id=\"vl-form\" autocomplete=\"off\"><p><label for=\"vl-password\">"
    "&#x6B64;&#x9875;&#x9762;&#x5DF2;&#x52A0;&#x5BC6;&#xFF0C;&#x8BF7;&#x8F93;&#x5165;&#x5BC6;&#x7801;&#xFF1A;"
    "</label></p><input type=\"password\" id=\"vl-password\" autofocus>"
    "<p><label><input type=\"checkbox\" id=\"vl-remember\"> "
    "&#x5728;&#x672C;&#x6B21;&#x6D4F;&#x89C8;&#x5668;&#x4F1A;&#x8BDD;&#x4E2D;&#x8BB0;&#x4F4F;&#xFF08;&#x5173;"
    "&#x95ED;&#x6807;&#x7B7E;&#x9875;&#x540E;&#x5931;&#x6548;&#xFF09;</label></p>"
    "<p><button id=\"vl-open\">&#x6253;&#x5F00;</button></p><p id=\"vl-message\" role=\"alert\"></p></form>";
constexpr std::string_view kFormerScriptStart = "<script>var Lock={format:";
constexpr std::string_view kFormerSuffix =
    "\"};(function(){var d=document,f=d.getElementById(\"vl-form\"),p=d.getElementById(\"vl-password\"),"
    "r=d.getElementById(\"vl-remember\"),b=d.getElementById(\"vl-open\"),m=d.getElementById(\"vl-message\"),"
    "c=window.crypto&&window.crypto.subtle,L=Lock,n=\"vantrell-key:\"+L.iterations+\":\"+L.salt;Lock=null;"
    "function say(t){m.textContent=t}"
    "function bin(s){var t=atob(s),a=new Uint8Array(t.length);for(var i=0;i<t.length;i++)a[i]=t.charCodeAt(i);"
    "return a}"
    "function b64(a){a=new Uint8Array(a);var s=\"\";for(var i=0;i<a.length;i++)s+=String.fromCharCode(a[i]);"
    "return btoa(s)}"
    "if(!c){say(\"\\u6B64\\u9875\\u9762\\u9700\\u8981\\u901A\\u8FC7 https:// \\u6216\\u672C\\u5730\\u6587\\u4EF6"
    "\\u6253\\u5F00\\uFF1A\\u6D4F\\u89C8\\u5668\\u53EA\\u5728\\u5B89\\u5168\\u8FDE\\u63A5\\u4E2D\\u63D0\\u4F9B"
    "\\u89E3\\u5BC6\\u6240\\u9700\\u7684 Web Crypto\\u3002\");p.disabled=b.disabled=r.disabled=true;"
    "f.onsubmit=function(){return false};return}"
    "function unlock(k){return c.importKey(\"raw\",k,\"AES-GCM\",false,[\"decrypt\"]).then(function(key){"
    "return c.decrypt({name:\"AES-GCM\",iv:bin(L.nonce)},key,bin(L.data))})}"
    "function show(t){try{t=new TextDecoder(d.characterSet).decode(t)}catch(e){t=new TextDecoder().decode(t)}"
    "d.open();d.write(t);d.close()}"
    "var s=null;try{s=sessionStorage.getItem(n)}catch(e){}"
    "if(s)unlock(bin(s)).then(show,function(){try{sessionStorage.removeItem(n)}catch(e){}});"
    "f.onsubmit=function(e){e.preventDefault();if(!p.value){say(\"\\u8BF7\\u8F93\\u5165\\u5BC6\\u7801\\u3002\");"
    "return}b.disabled=true;say(\"\\u6B63\\u5728\\u89E3\\u5BC6\\u2026\");var k;"
    "c.importKey(\"raw\",new TextEncoder().encode(p.value),\"PBKDF2\",false,[\"deriveBits\"]).then(function(w){"
    "return c.deriveBits({name:\"PBKDF2\",hash:\"SHA-256\",salt:bin(L.salt),iterations:L.iterations},w,256)})"
    ".then(function(x){k=x;return unlock(x)}).then(function(t){if(r.checked)try{sessionStorage.setItem(n,b64(k))}"
    "catch(e){}show(t)},function(){b.disabled=false;"
    "say(\"\\u5BC6\\u7801\\u9519\\u8BEF\\uFF0C\\u8BF7\\u91CD\\u8BD5\\u3002\");p.select()})}})()"
    "</script></body></html>";
// The reader bounds a page's end by the longest.
constexpr std::size_t kLongestSuffix =
    std::max({kSuffix.size(), kScriptWordsSuffix.size(), kScriptWordsNoIconSuffix.size(), kFormerSuffix.size()});

// The same page for an original a browser may read as XML (MayReadAsXml), well formed as XML and as HTML alike:
// an XML declaration naming the set (an XML reader takes no <meta>), the XHTML namespace, empty elements closed,
// the script inside a CDATA section that HTML reads as a comment. Read as XML it cannot write the original, so it
// parses it as the page was read and puts it in place of the form, runs its scripts in order (one that loads a
// file holding back the rest) and tells them the document has loaded. Made from the HTML page's texts, so that the
// two never part; the form's words stand between its pieces as in the HTML page, what stands in the clear as
// XmlClearHead has it.
struct TXmlForm {
    std::string start;
    std::string charsetClose;
    std::string mark;
    std::array<std::string, std::size(kFormPieces)> formPieces;
    std::string scriptStart;
    std::string suffix;
};

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\"";
constexpr std::string_view kXmlEncoding = " encoding=\"";
constexpr std::string_view kXmlDeclarationEnd = "?>";

std::string Replaced(std::string text, std::string_view what, std::string_view with)
{
    const std::size_t at = text.find(what);
    if (at == std::string::npos)
        throw std::logic_error("the locked page's text lacks what its XML form changes");
    return text.replace(at, what.size(), with);
}

// Every <meta> and <input> closed as XML wants it.
std::string ClosedEmptyElements(std::string_view html)
{
    std::string xml;
    for (std::size_t at = 0; at < html.size();) {
        const std::size_t meta = html.find("<meta ", at);
        const std::size_t input = html.find("<input ", at);
        const std::size_t tag = std::min(meta, input);
        if (tag == std::string_view::npos) {
            xml.append(html.substr(at));
            break;
        }
        const std::size_t end = html.find('>', tag);
        xml.append(html.substr(at, end - at));
        xml.append(html[end - 1] == '/' ? ">" : "/>");
        at = end + 1;
    }
    return xml;
}

constexpr std::string_view kWrite = "d.open();d.write(t);d.close();";
constexpr std::string_view kXmlWrite =
    "if(d.contentType==\"text/html\"){d.open();d.write(t);d.close()}else xml(t);";
constexpr std::string_view kXmlWriter =
    "function xml(t){var h=\"http://www.w3.org/1999/xhtml\",c=d.contentType,n,e,y=[],s=[],"
    "x=new DOMParser().parseFromString(t,c.indexOf(\"xml\")<0?\"application/xhtml+xml\":c),o=x.doctype;"
    "for(n=d.firstChild;n;n=e){e=n.nextSibling;if(n.nodeType!=10)d.removeChild(n)}"
    "if(o){e=d.implementation.createDocumentType(o.name,o.publicId,o.systemId);"
    "if(d.doctype)d.replaceChild(e,d.doctype);else d.appendChild(e)}else if(d.doctype)d.removeChild(d.doctype);"
    "for(n=x.firstChild,e=!!o;n;n=n.nextSibling)if(n===o)e=false;else y.push([d.importNode(n,true),e]);"
    "y.forEach(function(q){if(q[0].nodeType==1)[].slice.call(q[0].getElementsByTagNameNS(h,\"script\"))"
    ".forEach(function(a){var p=d.createTextNode(\"\");a.parentNode.replaceChild(p,a);s.push([a,p])});"
    "if(q[1])d.insertBefore(q[0],d.doctype);else d.appendChild(q[0])});"
    "(function r(){while(s.length){var q=s.shift(),a=q[0],b=d.createElementNS(h,\"script\");"
    "[].forEach.call(a.attributes,function(c){b.setAttributeNS(c.namespaceURI,c.name,c.value)});"
    "while(a.firstChild)b.appendChild(a.firstChild);q[1].parentNode.replaceChild(b,q[1]);"
    "if(a.hasAttribute(\"src\")){b.addEventListener(\"load\",r);b.addEventListener(\"error\",r);return}}"
    "d.dispatchEvent(new Event(\"DOMContentLoaded\",{bubbles:true}));dispatchEvent(new Event(\"load\"))})()}";

const TXmlForm& XmlForm()
{
    static const TXmlForm form = [] {
        TXmlForm xml;
        xml.start = Replaced(std::string(kStart), "<html>", "<html xmlns=\"http://www.w3.org/1999/xhtml\">");
        xml.charsetClose = "\"/>";
        xml.mark = ClosedEmptyElements(kMark);
        for (std::size_t i = 0; i < std::size(kFormPieces); ++i)
            xml.formPieces[i] = ClosedEmptyElements(kFormPieces[i]);
        xml.scriptStart = Replaced(std::string(kScriptStart), "<script>", "<script>/*<![CDATA[*/");
        xml.suffix = Replaced(Replaced(std::string(kSuffix), kWrite, kXmlWrite), "function show(",
                              std::string(kXmlWriter) + "function show(");
        xml.suffix = Replaced(xml.suffix, "</script></body></html>", "/*]]>*/</script></body></html>");
        return xml;
    }();
    return form;
}

// The format's bounds, so that every page written reads back and a hostile page costs little. Rounds: a page
// claiming more than ten times what this program writes is refused rather than left to derive for minutes.
constexpr std::uint32_t kMostIterations = 10 * DefaultLockIterations;
// The longest character-set label written; a longer one names no set a browser knows, so it is left out.
constexpr std::size_t kMostLabel = 64;
constexpr std::size_t kMostSalt = 64;
// The most a text takes in the page: every character a reference of six hexadecimal digits.
constexpr std::size_t kMostEscapedText = MostFormTextCharacters * 10;
// What a head holds up to its mark, and all it can hold: the fixed text, the longest label, what stands in the
// clear, the texts, the numbers, salt and nonce in Base64.
constexpr std::size_t kMarkLook = kStart.size() + kCharsetOpen.size() + kMostLabel + kCharsetClose.size() + kMark.size();
constexpr std::size_t FormPiecesSize()
{
    std::size_t size = 0;
    for (const std::string_view piece : kFormPieces)
        size += piece.size();
    return size;
}
constexpr std::size_t kHeadLook = kMarkLook + MostClearHead +
                                  std::max(FormPiecesSize() + kFormTexts * kMostEscapedText,
                                           std::max(kScriptWordsForm.size(), kFormerForm.size())) +
                                  256 + (kMostSalt + 2) / 3 * 4;
// The XML form's head: its declaration, the longer start, the closed elements (each meta and link of what stands
// in the clear too), the CDATA's start.
constexpr std::size_t kXmlMarkLook = kMarkLook + kXmlDeclaration.size() + kXmlEncoding.size() + kMostLabel + 64;
constexpr std::size_t kXmlHeadLook = kHeadLook + kXmlMarkLook - kMarkLook + MostClearHead / 8 + 256;

void AppendNumber(std::string& out, std::uint64_t n) { out += std::to_string(n); }

std::string_view Rest(std::string_view text, std::size_t at) { return at <= text.size() ? text.substr(at) : ""; }

// Reads `literal` at `at`, moving past it.
bool Expect(std::string_view text, std::size_t& at, std::string_view literal)
{
    if (!Rest(text, at).starts_with(literal))
        return false;
    at += literal.size();
    return true;
}

// Characters that stand as themselves, in text and in a quoted attribute alike; every other is a reference, so
// that a text has one spelling and the page stays ASCII.
bool Plain(char32_t c)
{
    return c >= 0x20 && c <= 0x7E && c != '<' && c != '>' && c != '&' && c != '"' && c != '\'';
}

// What a form does not take: controls but the white space of a line, and the C1 range, whose references a browser
// reads as windows-1252.
bool Control(char32_t c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F); }

// The characters of valid UTF-8 `text`.
template <typename TEach>
void EachCharacter(std::string_view text, TEach each)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t c = more == 0 ? lead : lead & (0x3F >> more);
        for (std::size_t k = 1; k <= more && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        each(c);
        i += more + 1;
    }
}

void AppendEscaped(std::string& out, std::string_view text)
{
    constexpr char hex[] = "0123456789ABCDEF";
    EachCharacter(text, [&](char32_t c) {
        if (Plain(c)) {
            out += static_cast<char>(c);
            return;
        }
        out += "&#x";
        int shift = 20;
        while (shift > 0 && (c >> shift) == 0)
            shift -= 4;
        for (; shift >= 0; shift -= 4)
            out += hex[(c >> shift) & 15];
        out += ';';
    });
}

// What no XML page holds, even as a reference.
bool XmlRefuses(char32_t c) { return c == 0xFFFE || c == 0xFFFF; }

// Reads a text at `at` as AppendEscaped spells one, moving past it: from one to MostFormTextCharacters
// characters, each plain or a reference in capitals to one that is not plain and no control (nor one XmlRefuses,
// in the XML form).
bool ExpectText(std::string_view text, std::size_t& at, bool xml)
{
    std::size_t i = at;
    std::size_t count = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (Plain(c)) {
            ++i;
        } else if (c == '&') {
            if (!Rest(text, i).starts_with("&#x"))
                return false;
            std::size_t j = i + 3;
            char32_t value = 0;
            if (j < text.size() && text[j] == '0')
                return false;
            for (; j < text.size() && j - (i + 3) < 6; ++j) {
                const char d = text[j];
                if (d >= '0' && d <= '9')
                    value = value * 16 + static_cast<char32_t>(d - '0');
                else if (d >= 'A' && d <= 'F')
                    value = value * 16 + static_cast<char32_t>(d - 'A' + 10);
                else
                    break;
            }
            if (j == i + 3 || j >= text.size() || text[j] != ';' || value > 0x10FFFF ||
                (value >= 0xD800 && value <= 0xDFFF) || Plain(value) || Control(value) || (xml && XmlRefuses(value)))
                return false;
            i = j + 1;
        } else {
            break;
        }
        if (++count > MostFormTextCharacters)
            return false;
    }
    if (count == 0)
        return false;
    at = i;
    return true;
}

// The form's piece `i`, in the XML form's spelling when `xml`.
std::string_view FormPiece(std::size_t i, bool xml) { return xml ? XmlForm().formPieces[i] : kFormPieces[i]; }

void AppendForm(std::string& page, const TLockedTexts& texts, bool xml)
{
    const std::string* const words[kFormTexts] = {&texts.title, &texts.prompt, &texts.remember, &texts.button,
                                                  &texts.wrong, &texts.empty,  &texts.busy,     &texts.noCrypto};
    for (std::size_t i = 0; i < kFormTexts; ++i) {
        page.append(FormPiece(i, xml));
        AppendEscaped(page, *words[i]);
    }
    page.append(FormPiece(kFormTexts, xml));
}

bool ExpectForm(std::string_view text, std::size_t& at, bool xml)
{
    std::size_t i = at;
    for (std::size_t piece = 0; piece < kFormTexts; ++piece)
        if (!Expect(text, i, FormPiece(piece, xml)) || !ExpectText(text, i, xml))
            return false;
    if (!Expect(text, i, FormPiece(kFormTexts, xml)))
        return false;
    at = i;
    return true;
}

std::optional<std::uint32_t> Number(std::string_view text, std::size_t& at)
{
    const std::string_view rest = Rest(text, at);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end == rest.data() || rest[0] == '0')
        return std::nullopt;
    at += static_cast<std::size_t>(end - rest.data());
    return value;
}

std::optional<std::string> QuotedBase64(std::string_view text, std::size_t& at)
{
    const std::size_t end = text.find('"', at);
    if (end == std::string_view::npos)
        return std::nullopt;
    std::optional<std::string> bytes = crypto::FromBase64(text.substr(at, end - at));
    at = end;
    return bytes;
}

} // namespace

const TLockedTexts& BuiltInLockedTexts(TFormLanguage language)
{
    static const TLockedTexts chinese{
        .title = "受密码保护的页面",
        .prompt = "此页面已加密，请输入密码：",
        .remember = "在本次浏览器会话中记住（关闭标签页后失效）",
        .button = "打开",
        .wrong = "密码错误，请重试。",
        .empty = "请输入密码。",
        .busy = "正在解密…",
        .noCrypto = "此页面需要通过 https:// 或本地文件打开：浏览器只在安全连接中提供解密所需的 Web Crypto。",
    };
    static const TLockedTexts english{
        .title = "Password-protected page",
        .prompt = "This page is encrypted. Enter its password:",
        .remember = "Remember it for this browser session (until the tab is closed)",
        .button = "Open",
        .wrong = "Wrong password. Try again.",
        .empty = "Enter the password.",
        .busy = "Decrypting…",
        .noCrypto = "This page must be opened over https:// or as a local file: browsers offer the Web Crypto it "
                    "needs to decrypt only over secure connections.",
    };
    return language == TFormLanguage::English ? english : chinese;
}

std::string FormTextProblem(std::string_view text)
{
    if (text.empty())
        return "is empty";
    if (!IsValidUtf8(text))
        return "is not UTF-8";
    std::size_t count = 0;
    bool control = false;
    EachCharacter(text, [&](char32_t c) {
        control = control || Control(c);
        ++count;
    });
    if (control)
        return "holds a control character";
    if (count > MostFormTextCharacters)
        return "is longer than " + std::to_string(MostFormTextCharacters) + " characters";
    return {};
}

std::string XmlFormTextMessage(const std::string& name, std::string_view text)
{
    return "File " + name + " may be read as XML, whose locked form cannot hold the text \"" + std::string(text) +
           "\": it holds U+FFFE or U+FFFF.";
}

std::string XmlClearHeadMessage(const std::string& name)
{
    return "File " + name + " may be read as XML, and what link previews read of it is not well formed as XML: "
           "--clear-head=locked cannot stand it before the locked form.";
}

std::string WrongPasswordMessage(const std::string& name)
{
    return WrongPasswordWording.Text(name);
}

std::string NoPasswordMessage(const std::string& name)
{
    return NoPasswordWording.Text(name);
}

TLockKey DeriveLockKey(std::string_view password, std::string salt, std::uint32_t iterations)
{
    TLockKey key{.salt = std::move(salt), .iterations = iterations, .key = {}};
    key.key = crypto::Pbkdf2Sha256(password, key.salt, iterations);
    return key;
}

TLockKeyring::TLockKeyring(TAsk ask, std::uint32_t iterations) : ask_(std::move(ask)), iterations_(iterations) {}

const crypto::TSecret* TLockKeyring::Password(bool twice, const std::string& name)
{
    if (!asked_) {
        asked_ = true;
        crypto::KeepSecretsOutOfDumps();
        if (ask_)
            password_ = ask_(twice);
    }
    if (!password_)
        throw Exception(NoPasswordMessage(name));
    return &*password_;
}

std::shared_ptr<const TLockKey> TLockKeyring::RunKey(const std::string& name)
{
    const std::lock_guard lock(mutex_);
    if (!runKey_) {
        const crypto::TSecret* password = Password(true, name);
        std::string salt = fixedSalt_ ? *fixedSalt_ : crypto::RandomBytes(LockSaltSize);
        runKey_ = std::make_shared<const TLockKey>(DeriveLockKey(password->View(), std::move(salt), iterations_));
    }
    return runKey_;
}

std::string TLockKeyring::NextNonce()
{
    const std::lock_guard lock(mutex_);
    if (!nextNonce_)
        return crypto::RandomBytes(crypto::NonceSize);
    std::string nonce = *nextNonce_;
    // Counted up big-endian from the last byte.
    for (std::size_t i = nextNonce_->size(); i-- > 0;)
        if (++(*nextNonce_)[i] != 0)
            break;
    return nonce;
}

std::shared_ptr<const TLockKey> TLockKeyring::KeyFor(const std::string& salt, std::uint32_t iterations,
                                                     const std::string& name)
{
    const std::lock_guard lock(mutex_);
    std::shared_ptr<const TLockKey>& key = keys_[{salt, iterations}];
    if (!key) {
        if (runKey_ && runKey_->salt == salt && runKey_->iterations == iterations)
            key = runKey_;
        else
            key = std::make_shared<const TLockKey>(DeriveLockKey(Password(false, name)->View(), salt, iterations));
    }
    return key;
}

void TLockKeyring::KeepSalt(std::string salt)
{
    const std::lock_guard lock(mutex_);
    fixedSalt_ = std::move(salt);
}

std::optional<std::string> TLockKeyring::RunSalt()
{
    const std::lock_guard lock(mutex_);
    if (!runKey_)
        return std::nullopt;
    return runKey_->salt;
}

void TLockKeyring::FixForTests(std::string salt, std::string firstNonce)
{
    const std::lock_guard lock(mutex_);
    fixedSalt_ = std::move(salt);
    nextNonce_ = std::move(firstNonce);
    nextNonce_->resize(crypto::NonceSize, '\0');
}

TLockedSeal SealFor(const TMakeStreamOptions& options, const std::string& name)
{
    if (options.keyring == nullptr)
        throw Exception(NoPasswordMessage(name));
    TLockedSeal seal;
    seal.key = options.keyring->RunKey(name);
    seal.nonce = options.keyring->NextNonce();
    return seal;
}

void MakeLockedStream(TByteSource& file, TPageOut& out, const TMakeStreamOptions& options, const TPageCharset& found,
                      std::string_view head, bool anyNonAscii, const TLockedSeal& seal, bool xml,
                      const std::string& name)
{
    const std::shared_ptr<const TLockKey>& key = seal.key;
    const std::string& nonce = seal.nonce;
    // The set the original shows in, where a browser could not tell it from the locked page's ASCII alone.
    const bool mark = head.starts_with(kByteOrderMark);
    std::string label =
        DeclaredLabel(OriginalCharset(found, mark ? head.substr(kByteOrderMark.size()) : head), false, anyNonAscii);
    if (label.size() > kMostLabel)
        label.clear();

    const TXmlForm* xmlForm = xml ? &XmlForm() : nullptr;
    const TLockedTexts& texts =
        options.lockedTexts != nullptr ? *options.lockedTexts : BuiltInLockedTexts(TFormLanguage::Chinese);
    for (const std::string* text : {&texts.title, &texts.prompt, &texts.remember, &texts.button, &texts.wrong,
                                    &texts.empty, &texts.busy, &texts.noCrypto}) {
        if (const std::string problem = FormTextProblem(*text); !problem.empty())
            throw Exception("The locked form's text \"" + *text + "\" " + problem + ".");
        bool refused = false;
        EachCharacter(*text, [&](char32_t c) { refused = refused || XmlRefuses(c); });
        if (xml && refused)
            throw Exception(XmlFormTextMessage(name, *text));
    }
    std::string clear = options.clearHead ? ClearHead(file) : std::string();
    if (xml && !clear.empty()) {
        std::optional<std::string> xmlClear = XmlClearHead(clear);
        if (!xmlClear)
            throw Exception(XmlClearHeadMessage(name));
        clear = std::move(*xmlClear);
    }
    std::string& page = out.Bytes();
    if (xmlForm) {
        page.append(kXmlDeclaration);
        if (!label.empty()) {
            page.append(kXmlEncoding);
            page.append(label);
            page.append("\"");
        }
        page.append(kXmlDeclarationEnd);
        page.append(xmlForm->start);
    } else {
        page.append(kStart);
    }
    if (!label.empty()) {
        page.append(kCharsetOpen);
        page.append(label);
        page.append(xmlForm ? std::string_view(xmlForm->charsetClose) : kCharsetClose);
    }
    page.append(xmlForm ? std::string_view(xmlForm->mark) : kMark);
    page.append(clear);
    AppendForm(page, texts, xml);
    page.append(xmlForm ? std::string_view(xmlForm->scriptStart) : kScriptStart);
    AppendNumber(page, LockedFormat);
    page.append(",iterations:");
    AppendNumber(page, key->iterations);
    page.append(",salt:\"");
    crypto::AppendBase64(key->salt, page);
    page.append("\",nonce:\"");
    crypto::AppendBase64(nonce, page);
    page.append("\",data:\"");

    crypto::TGcm gcm(crypto::TGcm::TMode::Encrypt, key->key.View(), nonce);
    crypto::TBase64Writer base64;
    std::string sealed;
    TBlockReader reader(file, options.blockSize);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
        WatchBlock(options, block, false);
        sealed.clear();
        gcm.Update(block, sealed);
        base64.Add(sealed, out.Bytes());
        out.Pass();
    }
    WatchBlock(options, {}, true);
    sealed.clear();
    const std::string tag = gcm.FinishEncrypt(sealed);
    base64.Add(sealed, out.Bytes());
    base64.Add(tag, out.Bytes());
    base64.Finish(out.Bytes());
    out.Bytes().append(xmlForm ? std::string_view(xmlForm->suffix) : kSuffix);
    out.Bytes().append(kLineEnd);
}

std::optional<TLockedHead> ReadLockedHead(TByteSource& page)
{
    // Most pages are told by their first bytes; only one that starts as a locked page is looked at to its data.
    std::string look(kXmlMarkLook, '\0');
    const auto fill = [&] {
        std::size_t got = 0;
        while (got < look.size()) {
            const std::size_t more = page.ReadAt(got, look.data() + got, look.size() - got);
            if (more == 0)
                break;
            got += more;
        }
        look.resize(got);
    };
    fill();
    std::size_t at = 0;
    const TXmlForm* xml = nullptr;
    // Up to the mark, telling the XML form, whose declaration names the set its <meta> does, if any.
    const auto marked = [&](std::string_view text) {
        at = 0;
        xml = nullptr;
        // A label of at most kMostLabel bytes at `at`, moving past it.
        const auto label = [&]() -> std::optional<std::string_view> {
            const std::size_t from = at;
            while (at < text.size() && chars::IsLabelByte(text[at]))
                ++at;
            if (at - from > kMostLabel)
                return std::nullopt;
            return text.substr(from, at - from);
        };
        std::optional<std::string_view> declared;
        if (!Expect(text, at, kStart)) {
            if (!Expect(text, at, kXmlDeclaration))
                return false;
            if (Expect(text, at, kXmlEncoding)) {
                declared = label();
                if (!declared || declared->empty() || !Expect(text, at, "\""))
                    return false;
            }
            xml = &XmlForm();
            if (!Expect(text, at, kXmlDeclarationEnd) || !Expect(text, at, xml->start))
                return false;
        }
        std::optional<std::string_view> meta;
        if (Expect(text, at, kCharsetOpen)) {
            meta = label();
            if (!meta || !Expect(text, at, xml ? std::string_view(xml->charsetClose) : kCharsetClose))
                return false;
        }
        if (xml && declared != meta)
            return false;
        return Expect(text, at, xml ? std::string_view(xml->mark) : kMark);
    };
    if (!marked(look))
        return std::nullopt;
    look.assign(xml ? kXmlHeadLook : kHeadLook, '\0');
    fill();
    const std::string_view text = look;
    if (!marked(text))
        return std::nullopt;
    TLockedHead head;
    head.xml = xml != nullptr;
    if (!Rest(text, at).starts_with(FormPiece(0, head.xml)) &&
        (head.xml || (!Rest(text, at).starts_with(kScriptWordsForm) && !Rest(text, at).starts_with(kFormerForm)))) {
        const std::optional<std::size_t> clear = ClearHeadLength(Rest(text, at), head.xml);
        if (!clear)
            return std::nullopt;
        head.clear = text.substr(at, *clear);
        at += *clear;
    }
    if (ExpectForm(text, at, head.xml) && Expect(text, at, xml ? std::string_view(xml->scriptStart) : kScriptStart))
        head.current = true;
    // Earlier versions put nothing in the clear, and wrote no XML form.
    else if (head.xml || !head.clear.empty() ||
             (!(Expect(text, at, kScriptWordsForm) && Expect(text, at, kScriptStart)) &&
              !(Expect(text, at, kFormerForm) && Expect(text, at, kFormerScriptStart))))
        return std::nullopt;
    const std::optional<std::uint32_t> format = Number(text, at);
    if (!format || *format != LockedFormat || !Expect(text, at, ",iterations:"))
        return std::nullopt;
    const std::optional<std::uint32_t> iterations = Number(text, at);
    if (!iterations || *iterations > kMostIterations || !Expect(text, at, ",salt:\""))
        return std::nullopt;
    std::optional<std::string> salt = QuotedBase64(text, at);
    if (!salt || salt->empty() || salt->size() > kMostSalt || !Expect(text, at, "\",nonce:\""))
        return std::nullopt;
    std::optional<std::string> nonce = QuotedBase64(text, at);
    if (!nonce || nonce->size() != crypto::NonceSize || !Expect(text, at, "\",data:\""))
        return std::nullopt;
    head.format = *format;
    head.iterations = *iterations;
    head.salt = std::move(*salt);
    head.nonce = std::move(*nonce);
    head.dataAt = at;
    return head;
}

void RestoreLockedStream(TByteSource& page, const TLockedHead& head, TByteSink& file, const std::string& name,
                         TLockKeyring* keyring, std::size_t blockSize)
{
    if (keyring == nullptr)
        throw Exception(NoPasswordMessage(name));
    const std::shared_ptr<const TLockKey> key = keyring->KeyFor(head.salt, head.iterations, name);
    crypto::TGcm gcm(crypto::TGcm::TMode::Decrypt, key->key.View(), head.nonce);
    TPageOut out(file, blockSize);
    crypto::TBase64Reader base64;
    // The decoded bytes not yet known to be cipher text rather than the tag at its end.
    std::string pending;
    const std::size_t longest = head.xml ? XmlForm().suffix.size() : kLongestSuffix;
    std::string rest; // from the data's closing quote to the end of the page
    // The original's first bytes, where something stands in the clear: it must be what they give.
    std::string front;
    const auto keepFront = [&](std::size_t from) {
        if (!head.clear.empty() && front.size() < ClearHeadWindow)
            front.append(std::string_view(out.Bytes()).substr(from).substr(0, ClearHeadWindow - front.size()));
    };
    bool closed = false;
    TBlockReader reader(page, blockSize, head.dataAt);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
        if (closed) {
            rest.append(block);
            if (rest.size() > longest + kLineEnd.size())
                throw Exception(NotScriptPageMessage(name));
            continue;
        }
        const std::size_t quote = block.find('"');
        const std::string_view data = block.substr(0, quote);
        if (!base64.Add(data, pending))
            throw Exception(NotScriptPageMessage(name));
        if (pending.size() > crypto::TagSize) {
            const std::size_t ready = pending.size() - crypto::TagSize;
            const std::size_t from = out.Bytes().size();
            gcm.Update(std::string_view(pending).substr(0, ready), out.Bytes());
            keepFront(from);
            pending.erase(0, ready);
            out.Pass();
        }
        if (quote != std::string_view::npos) {
            closed = true;
            rest.assign(block.substr(quote));
            if (rest.size() > longest + kLineEnd.size())
                throw Exception(NotScriptPageMessage(name));
        }
    }
    const std::string_view end = std::string_view(rest).substr(0, rest.size() - TrailingLineEnd(rest));
    const bool ends = head.xml       ? end == XmlForm().suffix
                      : head.current ? end == kSuffix
                                     : end == kScriptWordsSuffix || end == kScriptWordsNoIconSuffix || end == kFormerSuffix;
    if (!closed || !ends || !base64.Finish() || pending.size() != crypto::TagSize)
        throw Exception(NotScriptPageMessage(name));
    const std::size_t from = out.Bytes().size();
    if (!gcm.FinishDecrypt(pending, out.Bytes()))
        throw Exception(WrongPasswordMessage(name));
    keepFront(from);
    if (!head.clear.empty()) {
        const std::string clear = ClearHead(std::string_view(front));
        if ((head.xml ? XmlClearHead(clear) : std::optional<std::string>(clear)) != head.clear)
            throw Exception(NotScriptPageMessage(name));
    }
    out.Flush();
}

} // namespace vantrell
