// SPDX-License-Identifier: MIT
#include "Loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "CharClass.h"
#include "PageLook.h"

namespace vantrell::test {
namespace {

// The bytes held back from the end of a "-slow." file. Only a longer file is split: 16 bytes go
// out whole, 17 as 1 byte and then 16.
constexpr std::size_t kSlowTail = 16;

// Port and address must stand in network byte order. Port 0 lets bind pick a free port, which
// getsockname then tells.
sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Tries until something listens or timeoutMs has passed. The deadline is looked at only after a
// failed try, so even a timeout of 0 makes one attempt. The caller owns the descriptor returned.
int Connect(int port, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Each try takes a new socket, as the state of one whose connect failed is unspecified.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            throw std::runtime_error("no socket");
        const sockaddr_in address = Loopback(port);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // Small requests and frames go out at once instead of waiting to be joined with later
            // ones.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return fd;
        }
        ::close(fd);
        // A driver just started may not listen yet.
        if (std::chrono::steady_clock::now() >= end)
            throw std::runtime_error("nothing listens on 127.0.0.1:" + std::to_string(port));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// One send may take only part of the bytes, so the view shrinks by what was taken until it is
// empty. MSG_NOSIGNAL turns a write to a closed connection into an error here, where SIGPIPE would
// end the whole process.
void SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            throw std::runtime_error("the connection closed under a write");
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

// Appends what comes next to `buffer`; false at the connection's end.
bool ReadSome(int fd, std::string& buffer, int timeoutMs)
{
    for (;;) {
        // The timeout covers one wait, not a whole reply: it starts anew at each call and after an
        // interrupted poll, so an answer that trickles in may take longer in all.
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // Silence throws, while a closed connection returns false, so callers can take the end of
        // the connection as the end of a body.
        if (ready == 0)
            throw std::runtime_error("no answer within " + std::to_string(timeoutMs / 1000) + " s");
        char chunk[1 << 16];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // An orderly close (0) and a failed read (-1) both count as the connection's end.
        if (got <= 0)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

// The value of header `name` (lower case) in a head of "Name: value" lines.
std::string Header(std::string_view head, std::string_view name)
{
    // The lowered copy is only searched. Its offsets are used on the original head, so the value
    // keeps its case.
    const std::string lower = chars::ToLower(head);
    // The line end ahead of the name ties the match to a line's start: "content-length" is not
    // found inside "x-content-length".
    const std::size_t at = lower.find("\r\n" + std::string(name) + ":");
    if (at == std::string::npos)
        return {};
    // The 3 are the CR, the LF and the colon around the name.
    std::size_t begin = at + 3 + name.size();
    // The last header has no line end after it, as the caller cuts the head before its blank line.
    // The end is then npos and substr takes all that is left.
    const std::size_t end = head.find("\r\n", begin);
    while (begin < end && head[begin] == ' ')
        ++begin;
    return std::string(head.substr(begin, end - begin));
}

} // namespace

// Binds port 0, reads back the number the kernel chose and closes the socket again. Nothing
// reserves the port after that, so it should be put to use soon.
int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// Sends one request on a connection of its own and returns the status and the body. A body sent
// with GET or DELETE gets no length header, so pass an empty one there. timeoutMs bounds the
// connecting and then each single wait.
THttpReply HttpRequest(int port, std::string_view method, std::string_view path, std::string_view body,
                       int timeoutMs)
{
    const int fd = Connect(port, timeoutMs);
    try {
        // "Connection: close" makes the server end the connection after its reply, which is the
        // only end mark for a body without a length.
        std::string request = std::string(method) + " " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_string(port) + "\r\nConnection: close\r\n";
        if (method != "GET" && method != "DELETE")
            request += "Content-Type: application/json;charset=utf-8\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n";
        request += "\r\n";
        request += body;
        SendAll(fd, request);
        std::string reply;
        std::size_t headEnd = std::string::npos;
        // The head may come in pieces, and the last piece may already hold the start of the body,
        // which is kept in rest below.
        while ((headEnd = reply.find("\r\n\r\n")) == std::string::npos)
            if (!ReadSome(fd, reply, timeoutMs))
                throw std::runtime_error("the connection closed before a reply");
        const std::string head = reply.substr(0, headEnd);
        const std::string length = Header(head, "content-length");
        const bool chunked = chars::ToLower(Header(head, "transfer-encoding")).find("chunked") != std::string::npos;
        std::string rest = reply.substr(headEnd + 4);
        if (!length.empty()) {
            const std::size_t want = std::stoul(length);
            // A connection that ends early leaves the body shorter than announced; it is returned
            // as it is, without an error.
            while (rest.size() < want && ReadSome(fd, rest, timeoutMs)) {
            }
            rest.resize(std::min(rest.size(), want));
        } else {
            // Without a length everything up to the close is the body. Chunks are read whole here
            // and joined afterwards.
            while (ReadSome(fd, rest, timeoutMs)) {
            }
        }
        if (chunked) {
            std::string joined;
            // Each chunk is a hex size, a line end, the data and a line end. For
            // "5\r\nhello\r\n0\r\n\r\n" the line end is at 1, the data starts at 3 and the next
            // size at 1 + 2 + 5 + 2 = 10, where 0 ends the loop.
            for (std::size_t at = 0;;) {
                const std::size_t line = rest.find("\r\n", at);
                if (line == std::string::npos)
                    break;
                const std::size_t size = std::stoul(rest.substr(at, line - at), nullptr, 16);
                if (size == 0)
                    break;
                joined += rest.substr(line + 2, size);
                at = line + 2 + size + 2;
            }
            rest = std::move(joined);
        }
        ::close(fd);
        // The status is the number after the first space: "HTTP/1.1 200 OK" gives 200. A first
        // line without one gives 0.
        const std::size_t space = head.find(' ');
        return {space == std::string::npos ? 0 : std::atoi(head.c_str() + space + 1), std::move(rest)};
    } catch (...) {
        ::close(fd);
        throw;
    }
}

// Connects and asks for the upgrade, then reads the reply's head into buffer_, the same buffer the
// frames are later taken from.
TWebSocket::TWebSocket(int port, std::string_view path) : fd_(Connect(port, 30000))
{
    // The key only has to be 16 bytes in Base64; the server's accept value is not checked, as the peer is ours.
    SendAll(fd_, "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                     "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                     "Sec-WebSocket-Version: 13\r\n\r\n");
    std::size_t headEnd = std::string::npos;
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
        if (!ReadSome(fd_, buffer_, 30000)) {
            ::close(fd_);
            throw std::runtime_error("the WebSocket closed in its handshake");
        }
    // The first 12 characters hold the version and the status; only 101 switches to frames. The
    // socket is closed by hand here, as a constructor that throws never runs its destructor.
    if (buffer_.compare(0, 12, "HTTP/1.1 101") != 0) {
        ::close(fd_);
        throw std::runtime_error("the WebSocket was refused: " + buffer_.substr(0, buffer_.find("\r\n")));
    }
    // Only the head goes: frames that came right behind it stay for ReadExactly.
    buffer_.erase(0, headEnd + 4);
}

TWebSocket::~TWebSocket() { ::close(fd_); }

void TWebSocket::Send(std::string_view text)
{
    // A client's frames are masked; one frame per message.
    static thread_local std::mt19937 random{std::random_device{}()};
    std::string frame;
    // The top bit marks the message's final frame, the low four bits (1) a text.
    frame += static_cast<char>(0x81);
    // The length takes 7 bits up to 125; the marks 126 and 127 announce 2 or 8 bytes of it,
    // highest first. The 0x80 says a mask key follows. A text of 300 bytes gives 0xFE, 0x01, 0x2C.
    if (text.size() < 126) {
        frame += static_cast<char>(0x80 | text.size());
    } else if (text.size() < 65536) {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(text.size() >> 8);
        frame += static_cast<char>(text.size() & 0xFF);
    } else {
        frame += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += static_cast<char>((static_cast<std::uint64_t>(text.size()) >> shift) & 0xFF);
    }
    const auto mask = static_cast<std::uint32_t>(random());
    char key[4];
    std::memcpy(key, &mask, 4);
    frame.append(key, 4);
    // Byte i is XORed with key byte i % 4; the server undoes it with the same four bytes, sent
    // just ahead.
    for (std::size_t i = 0; i < text.size(); ++i)
        frame += static_cast<char>(text[i] ^ key[i % 4]);
    SendAll(fd_, frame);
}

// A read may bring more than was asked for. The surplus stays in buffer_ for the next call, so
// frames are never cut or lost between calls.
std::string TWebSocket::ReadExactly(std::size_t count, int timeoutMs)
{
    while (buffer_.size() < count)
        if (!ReadSome(fd_, buffer_, timeoutMs))
            throw std::runtime_error("the WebSocket closed");
    std::string out = buffer_.substr(0, count);
    buffer_.erase(0, count);
    return out;
}

// Returns the next whole message, joining its frames until one is marked final. Control frames may
// stand between them and leave the message collected so far untouched. The timeout holds for each
// wait, not for the message.
std::string TWebSocket::Receive(int timeoutMs)
{
    std::string message;
    for (;;) {
        const std::string head = ReadExactly(2, timeoutMs);
        const bool last = (head[0] & 0x80) != 0;
        const int opcode = head[0] & 0x0F;
        // The mask bit is dropped and no key is read, as a server's frames are not masked.
        std::uint64_t size = static_cast<unsigned char>(head[1]) & 0x7F;
        if (size >= 126) {
            const std::string more = ReadExactly(size == 126 ? 2 : 8, timeoutMs);
            size = 0;
            // Highest byte first: 0x01, 0x2C gives 300. The cast keeps a byte above 0x7F from
            // being widened as a negative number.
            for (const char c : more)
                size = (size << 8) | static_cast<unsigned char>(c);
        }
        std::string payload = ReadExactly(static_cast<std::size_t>(size), timeoutMs);
        if (opcode == 0x8)
            throw std::runtime_error("the WebSocket was closed by its server");
        // The pong returns the ping's own payload. The protocol limits a control frame to 125
        // bytes, so one length byte is enough.
        if (opcode == 0x9) {  // a ping wants its pong
            std::string pong;
            pong += static_cast<char>(0x8A);
            pong += static_cast<char>(0x80 | payload.size());
            pong.append(4, '\0');
            pong += payload;
            SendAll(fd_, pong);
            continue;
        }
        // A pong nobody waits for is skipped.
        if (opcode == 0xA)
            continue;
        message += payload;
        if (last)
            return message;
    }
}

// Listens on a port the kernel picks and serves the files under root from a thread of its own. The
// stop pipe must exist before that thread starts, as Serve polls it from its first round.
TFileServer::TFileServer(std::filesystem::path root) : root_(std::move(root))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0) {
        if (listener_ >= 0)
            ::close(listener_);
        throw std::runtime_error("the file server could not listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

// Serves from a socket that already listens. The server owns it from here on: it is closed on
// failure and in the destructor, so the caller must not close it.
TFileServer::TFileServer(std::filesystem::path root, int listener) : root_(std::move(root)), listener_(listener)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0) {
        ::close(listener_);
        throw std::runtime_error("the file server was given no listening socket");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

TFileServer::~TFileServer()
{
    // The byte wakes the thread's poll, which has no timeout. The join lets an answer under way
    // finish, and only then may the descriptors be closed, as the thread uses them until it
    // returns.
    const char stop = 0;
    [[maybe_unused]] const ssize_t put = ::write(stop_[1], &stop, 1);
    thread_.join();
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
}

// The path must lie under root_: one outside gives a relative path with "..", which Answer meets
// with a 404.
std::string TFileServer::UrlOf(const std::filesystem::path& path) const
{
    const std::string relative = std::filesystem::relative(path, root_).generic_string();
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + UrlPath(relative, "/-._~");
}

// Returns a copy made under the lock, as the server thread may be adding to the list meanwhile.
std::vector<std::string> TFileServer::Asked() const
{
    const std::lock_guard lock(mutex_);
    return asked_;
}

// Takes one client at a time until the stop pipe has something to read. Each client is closed
// here, however its answer ended.
void TFileServer::Serve()
{
    for (;;) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the listener, so a stop goes ahead of connections still waiting.
        if (waits[1].revents != 0)
            return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        try {
            Answer(client);
        } catch (const std::exception&) {
            // A browser that gave up on a request; the next one is served.
        }
        ::close(client);
    }
}

// Answers one request with a file under root_ or a 404. A client that closes before its head is
// complete gets nothing; one silent for 10 seconds makes ReadSome throw, and Serve moves on to the
// next.
void TFileServer::Answer(int client)
{
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos)
        if (!ReadSome(client, request, 10000))
            return;
    // The target runs from the first space to the next space, "?" or "#": "GET /a%20b.html?x=1
    // HTTP/1.1" gives "/a%20b.html".
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find_first_of(" ?#", start + 1);
    std::string path;
    const std::string target = request.substr(start + 1, end - start - 1);
    for (std::size_t i = 0; i < target.size(); ++i) {
        // "%20" becomes the one byte 0x20, and i skips its two digits. Digits that are not hex
        // make stoi throw, which drops the connection without an answer.
        if (target[i] == '%' && i + 2 < target.size()) {
            path += static_cast<char>(std::stoi(target.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += target[i];
        }
    }
    {
        // Noted before the file is looked for, so Asked also lists what ended in a 404. Entries
        // are decoded, keep their leading slash and have no query.
        const std::lock_guard lock(mutex_);
        asked_.push_back(path);
    }
    // The leading slash has to go first: joined to an absolute path, root_ would be replaced by
    // it.
    const std::filesystem::path file = (root_ / std::filesystem::path(path).relative_path()).lexically_normal();
    const std::string rootText = root_.lexically_normal().string();
    std::ifstream in(file, std::ios::binary);
    // A directory is asked about separately, since opening one as a stream can succeed. Any ".."
    // in the path is refused, even inside a file name.
    if (path.find("..") != std::string::npos || !file.string().starts_with(rootText) || !in ||
        std::filesystem::is_directory(file)) {
        SendAll(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string extension = chars::ToLower(file.extension().string());
    const char* type = extension == ".html" || extension == ".htm" ? "text/html"
                       : extension == ".xhtml" || extension == ".xht" ? "application/xhtml+xml"
                       : extension == ".js"                           ? "text/javascript"
                       : extension == ".css"                          ? "text/css"
                       : extension == ".png"                          ? "image/png"
                       : extension == ".ico"                          ? "image/x-icon"
                       : extension == ".svg"                          ? "image/svg+xml"
                                                                      : "application/octet-stream";
    // A page sent as the other type its markup may be read in, whatever its name says.
    const std::string name = file.filename().string();
    // The mark in the name overrules the extension: "a-as-xhtml.html" goes out as
    // application/xhtml+xml.
    if (name.find("-as-xhtml.") != std::string::npos)
        type = "application/xhtml+xml";
    else if (name.find("-as-html.") != std::string::npos)
        type = "text/html";
    // The length is the whole file's, for HEAD and slow files too. no-store makes the browser ask
    // again at each load.
    SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(type) + "\r\nContent-Length: " +
                        std::to_string(bytes.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
    if (request.compare(0, 5, "HEAD ") == 0)
        return;
    // A page on a slow line: its end comes a while after the rest, so the browser is still reading it meanwhile.
    const bool slow = file.filename().string().find("-slow.") != std::string::npos && bytes.size() > kSlowTail;
    if (!slow) {
        SendAll(client, bytes);
        return;
    }
    // The head has already announced the full length, so the browser keeps waiting for the last 16
    // bytes through the pause.
    SendAll(client, std::string_view(bytes).substr(0, bytes.size() - kSlowTail));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    SendAll(client, std::string_view(bytes).substr(bytes.size() - kSlowTail));
}

} // namespace vantrell::test
