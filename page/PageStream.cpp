#include "PageStream.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "ByteScan.h"
#include "Exception.h"
#include "ModernPage.h"
#include "NMURL.h"
#include "PercentCodec.h"
#include "RunSplit.h"
#include "ScriptPage.h"
#include "TextForm.h"

namespace vantrell {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// What a browser's prescan reads for a declaration, and the byte-order mark in front of it.
constexpr std::size_t kHeadBytes = 1024 + 3;
constexpr std::size_t kPrefixCut = PagePrefix.size();
constexpr std::size_t kSuffixCut = PageSuffix.size() + kLineEnd.size();
constexpr std::size_t kModernTail = ModernSuffix.size() + kLineEnd.size();

// The length of the line end that closes `bytes`: CR LF, a lone CR or LF, or none. The modern page is written
// with CR LF, but an editor or git may make it LF, drop it or add one where it was dropped, as they may with the
// classic page, whose one line takes any of these.
std::size_t TrailingLineEnd(std::string_view bytes)
{
    if (bytes.ends_with(kLineEnd))
        return 2;
    return bytes.ends_with('\r') || bytes.ends_with('\n') ? 1 : 0;
}

// Reads a source front to back in blocks of one buffer. The buffer starts small and grows to the block size as
// the source goes on, so a small file costs no big buffer.
class TBlockReader {
public:
    static constexpr std::size_t kFirstBuffer = std::size_t{64} << 10;

    TBlockReader(TByteSource& source, std::size_t blockSize, std::uint64_t from = 0,
                 std::uint64_t to = std::numeric_limits<std::uint64_t>::max(), std::size_t firstBuffer = kFirstBuffer)
        : source_(source), size_(blockSize), offset_(from), to_(to)
    {
        capacity_ = static_cast<std::size_t>(std::min<std::uint64_t>({blockSize, to - from, firstBuffer}));
        buffer_.reset(new char[std::max<std::size_t>(capacity_, 1)]);
    }
    // The next block; empty at the end.
    std::string_view Next()
    {
        if (offset_ >= to_)
            return {};
        if (grow_) {
            capacity_ = std::min(size_, 4 * capacity_);
            buffer_.reset(new char[capacity_]);
            grow_ = false;
        }
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity_, to_ - offset_));
        const std::size_t got = source_.ReadAt(offset_, buffer_.get(), want);
        offset_ += got;
        if (got < want)
            to_ = offset_;
        grow_ = got == capacity_ && capacity_ < size_;
        return {buffer_.get(), got};
    }

private:
    TByteSource& source_;
    std::size_t size_;
    std::size_t capacity_;
    bool grow_ = false;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t offset_;
    std::uint64_t to_;
};

// A source whose first bytes are read once and kept, as many as a first block holds: a small file, then held
// whole, serves every pass of a page operation (its head, the character set's look, the page) from one read.
class TFrontCache final : public TByteSource {
public:
    // Left unfilled until read: zeroing it first cost a pass over 64 KiB for every small page.
    explicit TFrontCache(TByteSource& source)
        : source_(source), front_(new char[TBlockReader::kFirstBuffer]),
          size_(source.ReadAt(0, front_.get(), TBlockReader::kFirstBuffer)), whole_(size_ < TBlockReader::kFirstBuffer)
    {
    }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        if (!whole_ && offset + size > size_)
            return source_.ReadAt(offset, buffer, size);
        if (offset >= size_)
            return 0;
        const std::size_t n = std::min<std::size_t>(size, size_ - static_cast<std::size_t>(offset));
        std::memcpy(buffer, front_.get() + offset, n);
        return n;
    }
    std::optional<std::uint64_t> Size() override
    {
        return whole_ ? std::optional<std::uint64_t>(size_) : source_.Size();
    }

private:
    TByteSource& source_;
    std::unique_ptr<char[]> front_;
    std::size_t size_;
    bool whole_;
};

// The page as it is made, handed on a block at a time.
class TPageOut {
public:
    TPageOut(TByteSink& sink, std::size_t blockSize) : sink_(sink), limit_(blockSize) {}
    std::string& Bytes() { return bytes_; }
    void Pass()
    {
        if (bytes_.size() >= limit_)
            Flush();
    }
    void Flush()
    {
        if (!bytes_.empty())
            sink_.Give(bytes_);
    }

private:
    TByteSink& sink_;
    std::size_t limit_;
    std::string bytes_;
};

// The first bytes of the source: at least `want`, more while `more(head)` asks for them, fewer only at its end.
template <class More>
std::string ReadHead(TByteSource& source, std::size_t want, More more)
{
    std::string head;
    for (;;) {
        const std::size_t had = head.size();
        head.resize(had + want);
        const std::size_t got = source.ReadAt(had, head.data() + had, want);
        head.resize(had + got);
        if (got < want || !more(std::string_view(head)))
            return head;
        want = std::max<std::size_t>(want, 1 << 16);
    }
}

std::string ReadHead(TByteSource& source)
{
    return ReadHead(source, kHeadBytes, [](std::string_view head) {
        std::string_view text = head;
        if (text.starts_with(kByteOrderMark))
            text.remove_prefix(kByteOrderMark.size());
        return !DoctypeHeadSettled(text);
    });
}

bool WholeIsUtf8(TByteSource& source, std::size_t blockSize)
{
    TBlockReader reader(source, blockSize);
    TUtf8Check check;
    for (std::string_view block = reader.Next(); !block.empty() && !check.Failed(); block = reader.Next())
        check.Add(block);
    return check.Valid();
}

TPageCharset CharsetOf(TByteSource& source, std::string_view head, TDoubleByteSet fallback, std::size_t blockSize)
{
    return FindPageCharset(head, [&] { return WholeIsUtf8(source, blockSize); }, fallback);
}

void Watch(const TMakeStreamOptions& options, std::string_view block, bool end)
{
    if (options.watch)
        options.watch(block, end);
}

void MakeClassicStream(TByteSource& file, TPageOut& out, const std::string& name, const TMakeStreamOptions& options,
                       const TPageCharset& charset, std::string_view head)
{
    TBlockReader reader(file, options.blockSize);
    TTextFormWriter form;
    TPageBodyWriter body(charset);
    out.Bytes().append(PagePrefix);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
        Watch(options, block, false);
        if (form.TextAfterNul() && !options.watch)
            break;
        body.Add(form.Add(block), out.Bytes());
        out.Pass();
    }
    Watch(options, {}, true);
    if (form.TextAfterNul())
        throw Exception(NotTextMessage(name, head));
    body.Add(form.End(), out.Bytes());
    out.Bytes().append(PageSuffix);
    out.Bytes().append(kLineEnd);
}

std::string SafeLabel(std::string_view label)
{
    std::string out;
    for (const char c : label)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
            c == '.' || c == ':')
            out.push_back(c);
    return out;
}

void MakeModernStream(TByteSource& file, TPageOut& out, const TMakeStreamOptions& options,
                      const TPageCharset& found, std::string_view head)
{
    const bool mark = head.starts_with(kByteOrderMark);
    const std::string_view text = mark ? head.substr(kByteOrderMark.size()) : head;
    // An XML declaration's encoding, where nothing else declares a set, is the set Chromium shows the original
    // in: the page declares it for every browser.
    TPageCharset charset = found;
    if (std::string xml = XmlDeclarationEncoding(text); charset.source == TCharsetSource::Guess && !xml.empty()) {
        const TDoubleByteSet set = DoubleByteSetOf(xml);
        charset = {std::move(xml), TCharsetSource::Declaration, set};
    }
    const std::string label = SafeLabel(charset.label);
    std::string& page = out.Bytes();
    if (mark) {
        page.append(kByteOrderMark);
        Watch(options, kByteOrderMark, false);
    }
    page.append(DoctypeHead(text));
    // The set is declared again where the original declared it, and declared where the program chose it for a
    // page that declares none: a browser would otherwise guess from the script page, nearly all ASCII, and take
    // it for its locale's set. The body is then read in that set, as for a declared one.
    const bool chosen = charset.source == TCharsetSource::Guess && charset.set != TDoubleByteSet::None;
    const bool declare = !label.empty() && (charset.source == TCharsetSource::Declaration || chosen);
    if (declare) {
        page.append("<META charset=\"");
        page.append(label);
        page.append("\">");
    }
    page.append(ModernPrefix);
    TBlockReader reader(file, options.blockSize, mark ? kByteOrderMark.size() : 0);
    TPageCharset bodyCharset = charset;
    if (declare)
        bodyCharset.source = TCharsetSource::Declaration;
    TPageBodyWriter body(bodyCharset);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
        Watch(options, block, false);
        body.Add(block, out.Bytes());
        out.Pass();
    }
    Watch(options, {}, true);
    out.Bytes().append(ModernSuffix);
    out.Bytes().append(kLineEnd);
}

// What decides a page's layout, gathered in one pass: the classic page is one line between the page prefix and
// suffix (its text cut at a NUL); the modern one ends with its suffix and has its prefix right before the last
// quote ahead of it, with a clean body between.
struct TPageSurvey {
    std::uint64_t size = 0;
    std::string head;
    std::string tail;
    std::string recent; // the last bytes before the block in hand
    std::optional<std::uint64_t> lineEnd;
    bool lineEndCr = false;
    bool lfAfterCr = false;
    std::optional<std::uint64_t> nul;
    std::optional<bool> suffixAtStop; // whether the page suffix ends right before the first CR, LF or NUL
    struct TQuote {
        std::uint64_t at = 0;
        bool endsPrefix = false;
        bool cleanAfter = true;
    };
    std::optional<TQuote> last;
    std::optional<TQuote> beforeLast;

    // The `n` bytes before block[j], or fewer at the start of the page.
    std::string Before(std::string_view block, std::size_t j, std::size_t n) const
    {
        if (j >= n)
            return std::string(block.substr(j - n, n));
        const std::size_t from = recent.size() - std::min(recent.size(), n - j);
        return recent.substr(from) + std::string(block.substr(0, j));
    }

    void Add(std::string_view block)
    {
        if (head.size() < kPrefixCut)
            head.append(block.substr(0, kPrefixCut - head.size()));
        ForEachMatch<'"', '\r', '\n', '\0', '+'>(block, 0, [&](std::size_t j) {
            const char c = block[j];
            const std::uint64_t at = size + j;
            if (c == '"') {
                beforeLast = last;
                last = TQuote{at, Before(block, j, ModernPrefix.size() - 1) == ModernPrefix.substr(0, ModernPrefix.size() - 1), true};
                return;
            }
            if (last)
                last->cleanAfter = false;
            if (c == '+' || nul)
                return;
            if (!suffixAtStop)
                suffixAtStop = Before(block, j, PageSuffix.size()) == PageSuffix;
            if (c == '\0') {
                nul = at;
            } else if (!lineEnd) {
                lineEnd = at;
                lineEndCr = c == '\r';
            } else if (c == '\n' && lineEndCr && at == *lineEnd + 1) {
                lfAfterCr = true;
            }
        });
        size += block.size();
        constexpr std::size_t kKeep = 64;
        if (block.size() >= kKeep)
            recent.assign(block.substr(block.size() - kKeep));
        else {
            recent.append(block);
            if (recent.size() > kKeep)
                recent.erase(0, recent.size() - kKeep);
        }
        if (block.size() >= kModernTail)
            tail.assign(block.substr(block.size() - kModernTail));
        else {
            tail.append(block);
            if (tail.size() > kModernTail)
                tail.erase(0, tail.size() - kModernTail);
        }
    }

    // Where the modern page's body ends: right before its suffix, which only a line end of the page's own may
    // follow. Nothing when the page does not end so.
    std::optional<std::uint64_t> ModernBodyEnd() const
    {
        const std::size_t end = TrailingLineEnd(tail);
        const std::string_view rest = std::string_view(tail).substr(0, tail.size() - end);
        if (!rest.ends_with(ModernSuffix))
            return std::nullopt;
        return size - end - ModernSuffix.size();
    }

    bool IsModern() const
    {
        const std::optional<std::uint64_t> bodyEnd = ModernBodyEnd();
        return bodyEnd && beforeLast && beforeLast->endsPrefix && beforeLast->cleanAfter && last &&
               last->at == *bodyEnd;
    }

    // Length of the classic page's line, or nothing when the page is not one.
    std::optional<std::uint64_t> ClassicLine() const
    {
        const std::uint64_t textEnd = nul ? *nul : size;
        const std::uint64_t line = lineEnd ? *lineEnd : textEnd;
        if (lineEnd && textEnd != *lineEnd + (lfAfterCr ? 2 : 1))
            return std::nullopt;
        const bool suffix = suffixAtStop ? *suffixAtStop : tail.ends_with(PageSuffix);
        if (line < PagePrefix.size() + PageSuffix.size() || !head.starts_with(PagePrefix) || !suffix)
            return std::nullopt;
        return line;
    }
};

TPageSurvey SurveyPage(TByteSource& page, std::size_t blockSize)
{
    TPageSurvey survey;
    TBlockReader reader(page, blockSize);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next())
        survey.Add(block);
    return survey;
}

// A page's bytes up to its first CR, LF or NUL, where a classic page's line ends, each byte read on the way also
// going through the survey, the rest of the page at Finish: decoding the line then needs no pass of its own.
class TLineSource final : public TByteSource {
public:
    TLineSource(TByteSource& page, TPageSurvey& survey, std::size_t blockSize)
        : page_(page), survey_(survey), blockSize_(blockSize)
    {
    }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        if (offset > survey_.size)
            SurveyTo(offset);
        if (Stop() && offset >= *Stop())
            return 0;
        std::size_t got = page_.ReadAt(offset, buffer, size);
        if (offset <= survey_.size && offset + got > survey_.size)
            survey_.Add(std::string_view(buffer + (survey_.size - offset), offset + got - survey_.size));
        if (Stop() && offset + got > *Stop())
            got = static_cast<std::size_t>(*Stop() - offset);
        return got;
    }
    // Surveys what no read reached.
    void Finish() { SurveyTo(std::numeric_limits<std::uint64_t>::max()); }

private:
    std::optional<std::uint64_t> Stop() const
    {
        if (survey_.lineEnd && survey_.nul)
            return std::min(*survey_.lineEnd, *survey_.nul);
        return survey_.lineEnd ? survey_.lineEnd : survey_.nul;
    }
    void SurveyTo(std::uint64_t end)
    {
        TBlockReader reader(page_, blockSize_, survey_.size, end);
        for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next())
            survey_.Add(block);
    }

    TByteSource& page_;
    TPageSurvey& survey_;
    std::size_t blockSize_;
};

// Whether the page's last bytes are known to rule out the modern layout, read without a pass over the page; false
// also when the source cannot tell its size.
bool EndsNotModern(TByteSource& page)
{
    const std::optional<std::uint64_t> size = page.Size();
    if (!size)
        return false;
    if (*size < ModernSuffix.size())
        return true;
    std::string tail(static_cast<std::size_t>(std::min<std::uint64_t>(*size, kModernTail)), '\0');
    if (page.ReadAt(*size - tail.size(), tail.data(), tail.size()) != tail.size())
        return false;
    return !std::string_view(tail).substr(0, tail.size() - TrailingLineEnd(tail)).ends_with(ModernSuffix);
}

// Whether the codec decodes the low run that starts at `from`, within bytes that end at `to` and are followed by
// `extra`, without meeting a malformed escape: the codec's own rule, where a place past the run reads as NUL.
bool LowRunDecodes(TByteSource& source, std::uint64_t from, std::uint64_t to, std::string_view extra,
                   std::size_t blockSize)
{
    int due = 0; // 1: the first digit of an escape comes next, 2: the second
    const auto step = [&due](unsigned char b) {
        constexpr auto hex = [](unsigned char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        };
        if (due == 1) {
            if (!hex(b))
                return false;
            due = 2;
        } else if (due == 2) {
            if (b != 0 && !hex(b))
                return false;
            due = 0;
        } else if (b == '%') {
            due = 1;
        }
        return true;
    };
    // Most runs end within a few bytes: a small first read, growing only for a long run.
    TBlockReader reader(source, blockSize, from, to, 1024);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
        for (const char c : block) {
            if (IsHigh(c))
                return due != 1;
            if (!step(static_cast<unsigned char>(c)))
                return false;
        }
    }
    for (const char c : extra) {
        if (IsHigh(c))
            return due != 1;
        if (!step(static_cast<unsigned char>(c)))
            return false;
    }
    return due != 1;
}

// DecodeText of the bytes [from, to) of a source followed by `extra`, handed on in pieces. A low run that goes on
// past a block is decoded piece by piece, cut only between escapes, when the whole of it decodes; otherwise it
// is given back whole, as the codec does.
template <class Emit>
void DecodeRange(TByteSource& source, std::uint64_t from, std::uint64_t to, std::string_view extra,
                 std::size_t blockSize, Emit emit)
{
    enum class TRun { None, Decodes, Fails };
    const TNMURL codec;
    TRun goesOn = TRun::None; // the low run at the end of the last buffer goes on into this one
    std::string buffer;
    std::string carry;
    std::string decoded;
    std::uint64_t at = from;
    bool atEnd = false;
    // Decodes the part of a run that decodes whole; a part cut before its end keeps an escape cut in two.
    const auto decodePart = [&](std::string_view part, bool runEnds, std::string& out) {
        std::size_t cut = part.size();
        if (!runEnds) {
            if (cut >= 1 && part[cut - 1] == '%')
                cut -= 1;
            else if (cut >= 2 && part[cut - 2] == '%')
                cut -= 2;
        }
        codec.AppendDecoded(part.substr(0, cut), out);
        // A new string, not assign(): GCC's overlap check misjudges a view into `buffer` here (at most two bytes).
        carry = std::string(part.substr(cut));
    };
    while (!atEnd) {
        const std::uint64_t base = at - carry.size();
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, to - at));
        buffer.assign(carry);
        carry.clear();
        buffer.resize(buffer.size() + want);
        const std::size_t got = want == 0 ? 0 : source.ReadAt(at, buffer.data() + buffer.size() - want, want);
        buffer.resize(buffer.size() - (want - got));
        at += got;
        atEnd = at >= to || got < want;
        if (atEnd)
            buffer.append(extra);
        decoded.clear();
        std::string_view rest = buffer;
        if (goesOn != TRun::None) {
            std::size_t end = 0;
            while (end < rest.size() && !IsHigh(rest[end]))
                ++end;
            const bool runEnds = end < rest.size() || atEnd;
            if (goesOn == TRun::Fails)
                decoded.append(rest.substr(0, end));
            else
                decodePart(rest.substr(0, end), runEnds, decoded);
            if (runEnds)
                goesOn = TRun::None;
            rest.remove_prefix(end);
        }
        // Whole runs in one codec call where all of them decode (see DecodeText); a low run that goes on into
        // the next block stays out of it.
        std::size_t whole = rest.size();
        if (!atEnd)
            while (whole > 0 && !IsHigh(rest[whole - 1]))
                --whole;
        if (whole > 0) {
            const std::size_t mark = decoded.size();
            decoded.resize(mark + whole);
            const TDecodeResult result = PercentDecodeTo(rest.substr(0, whole), decoded.data() + mark);
            decoded.resize(result.ok ? mark + result.written : mark);
            if (result.ok)
                rest.remove_prefix(whole);
        }
        ForEachRun(rest, decoded, [&](std::string_view run, std::string& out) {
            const auto offset = static_cast<std::size_t>(run.data() - buffer.data());
            if (offset + run.size() < buffer.size() || atEnd) {
                codec.AppendDecoded(run, out);
                return;
            }
            if (LowRunDecodes(source, base + offset, to, extra, blockSize)) {
                goesOn = TRun::Decodes;
                decodePart(run, false, out);
            } else {
                goesOn = TRun::Fails;
                out.append(run);
            }
        });
        emit(std::string_view(decoded));
    }
}

// RestorePage's cuts by position over its text form given in pieces: the first 19 bytes and, when at least 44
// remain, the last 44 go, and a line end cut in two at either edge is made whole again.
class TRestoreCuts {
public:
    void Add(std::string_view piece, std::string& out)
    {
        const std::size_t skip = std::min(skip_, piece.size());
        piece.remove_prefix(skip);
        skip_ -= skip;
        if (held_.size() + piece.size() <= kSuffixCut) {
            held_.append(piece);
            return;
        }
        std::size_t pass = held_.size() + piece.size() - kSuffixCut;
        const std::size_t fromHeld = std::min(pass, held_.size());
        Emit(std::string_view(held_).substr(0, fromHeld), out);
        held_.erase(0, fromHeld);
        pass -= fromHeld;
        Emit(piece.substr(0, pass), out);
        held_.append(piece.substr(pass));
    }
    void End(std::string& out)
    {
        if (held_.size() < kSuffixCut)
            Emit(held_, out);
        if (!any_)
            return;
        if (last_ == '\r')
            out.push_back('\n');
        else if (last_ != '\n')
            out.append(kLineEnd);
    }

private:
    void Emit(std::string_view bytes, std::string& out)
    {
        if (bytes.empty())
            return;
        if (!any_ && bytes.front() == '\n') {
            out.push_back('\r');
        }
        out.append(bytes);
        any_ = true;
        last_ = bytes.back();
    }

    std::size_t skip_ = kPrefixCut;
    std::string held_;
    bool any_ = false;
    char last_ = 0;
};

// The classic restore of the bytes [0, to) of `page` followed by `extra`: decoded, then the line rules and the
// cuts by position.
void RestoreRange(TByteSource& page, std::uint64_t to, std::string_view extra, TByteSink& file, std::size_t blockSize)
{
    TPageOut out(file, blockSize);
    TTextFormWriter form;
    TRestoreCuts cuts;
    DecodeRange(page, 0, to, extra, blockSize, [&](std::string_view decoded) {
        cuts.Add(form.Add(decoded), out.Bytes());
        out.Pass();
    });
    cuts.Add(form.End(), out.Bytes());
    cuts.End(out.Bytes());
    out.Flush();
}

std::vector<std::string> LimitsOf(std::string_view head, const TPageCharset& charset)
{
    std::vector<std::string> limits;
    std::string_view text = head;
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
        limits.emplace_back("its byte-order mark is shown as a character at the top of the page");
    }
    if (!DoctypeHead(text).empty())
        limits.emplace_back("its DOCTYPE is lost, so a browser shows it in quirks mode");
    if (charset.source == TCharsetSource::Declaration)
        limits.emplace_back("its character set (" + charset.label +
                            ") is declared only inside it, so a browser has to guess");
    else if (charset.source == TCharsetSource::Guess && charset.label != "utf-8")
        limits.emplace_back("it is neither UTF-8 nor ASCII and declares no character set, so a browser guesses one "
                            "from the nearly all-ASCII script page and may show the characters garbled; declaring "
                            "the set in the page with <meta charset> helps too, and the modern layout declares the "
                            "set --charset names");
    return limits;
}

} // namespace

TMadePage MakePageStream(TByteSource& source, TByteSink& page, const std::string& name,
                         const TMakeStreamOptions& options)
{
    TFrontCache file(source);
    if (options.refuseScriptPage && IsScriptPage(file, options.blockSize))
        throw Exception(AlreadyScriptPageMessage(name));
    const std::string head = ReadHead(file);
    TMadePage made{.charset = options.charset ? *options.charset
                                              : CharsetOf(file, head, options.fallback, options.blockSize),
                   .classicLimits = {}};
    TPageOut out(page, options.blockSize);
    if (options.layout == TPageLayout::Modern) {
        MakeModernStream(file, out, options, made.charset, head);
    } else {
        MakeClassicStream(file, out, name, options, made.charset, head);
        made.classicLimits = LimitsOf(head, made.charset);
    }
    out.Flush();
    return made;
}

void RestorePageStream(TByteSource& source, TByteSink& file, const std::string& name, std::size_t blockSize)
{
    TFrontCache page(source);
    if (EndsNotModern(page)) {
        // A classic page or none: its line is decoded while it is surveyed, and the result dropped if it is none.
        TPageSurvey survey;
        TLineSource line(page, survey, blockSize);
        RestoreRange(line, std::numeric_limits<std::uint64_t>::max(), kLineEnd, file, blockSize);
        line.Finish();
        if (!survey.ClassicLine())
            throw Exception(NotScriptPageMessage(name));
        return;
    }
    const TPageSurvey survey = SurveyPage(page, blockSize);
    TPageOut out(file, blockSize);
    // The modern check rejects a classic page at its last bytes, so it goes first.
    if (survey.IsModern()) {
        if (survey.head.starts_with(kByteOrderMark))
            out.Bytes().append(kByteOrderMark);
        DecodeRange(page, survey.beforeLast->at + 1, *survey.ModernBodyEnd(), {}, blockSize,
                    [&out](std::string_view decoded) {
                        out.Bytes().append(decoded);
                        out.Pass();
                    });
        out.Flush();
        return;
    }
    const std::optional<std::uint64_t> line = survey.ClassicLine();
    if (!line)
        throw Exception(NotScriptPageMessage(name));
    out.Flush();
    RestoreRange(page, *line, kLineEnd, file, blockSize);
}

std::string MakePageString(TByteSource& file, const std::string& name, const TMakeStreamOptions& options)
{
    std::string page;
    TStringSink sink(page);
    MakePageStream(file, sink, name, options);
    return page;
}

std::string RestorePageString(TByteSource& page, const std::string& name)
{
    std::string file;
    TStringSink sink(file);
    RestorePageStream(page, sink, name);
    return file;
}

void RestoreByPosition(TByteSource& textForm, std::uint64_t size, TByteSink& file, std::size_t blockSize)
{
    RestoreRange(textForm, size, {}, file, blockSize);
}

std::optional<TPageLayout> FindPageLayout(TByteSource& page, std::size_t blockSize)
{
    const TPageSurvey survey = SurveyPage(page, blockSize);
    if (survey.IsModern())
        return TPageLayout::Modern;
    if (survey.ClassicLine())
        return TPageLayout::Classic;
    return std::nullopt;
}

bool IsScriptPage(TByteSource& page, std::size_t blockSize)
{
    // Every layout's page starts with the classic prefix or ends with the modern suffix, give or take the line
    // ends an editor changes at its end.
    constexpr std::size_t kLook = 64;
    std::string look(kLook, '\0');
    look.resize(page.ReadAt(0, look.data(), PagePrefix.size()));
    bool maybe = look == PagePrefix;
    if (!maybe) {
        const std::optional<std::uint64_t> size = page.Size();
        if (!size)
            return FindPageLayout(page, blockSize).has_value();
        const std::uint64_t from = *size > kLook ? *size - kLook : 0;
        look.resize(kLook);
        look.resize(page.ReadAt(from, look.data(), kLook));
        maybe = look.find(ModernSuffix) != std::string::npos;
    }
    return maybe && FindPageLayout(page, blockSize).has_value();
}

std::vector<std::string> ClassicLayoutLimits(TByteSource& file, std::size_t blockSize)
{
    const std::string head = ReadHead(file);
    return LimitsOf(head, CharsetOf(file, head, TDoubleByteSet::None, blockSize));
}

std::vector<std::string> ClassicLayoutLimits(std::string_view file)
{
    TViewSource source(file);
    return ClassicLayoutLimits(source);
}

} // namespace vantrell
