// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <mutex>
#include <thread>
#include <vector>

// Talking to browsers and their drivers on 127.0.0.1 only: plain HTTP requests, a WebSocket, and a small file
// server that shows a folder's pages over http:// as a site would.
namespace vantrell::test {

// A port on 127.0.0.1 free a moment ago, for a program that is told which port to listen on.
int FreeLoopbackPort();

// Throws std::runtime_error when nothing answers within `timeoutMs`.
struct THttpReply {
    int status = 0;
    std::string body;
};
THttpReply HttpRequest(int port, std::string_view method, std::string_view path, std::string_view body,
                       int timeoutMs);

// A client's WebSocket to ws://127.0.0.1:<port><path>, text messages only.
class TWebSocket {
public:
    TWebSocket(int port, std::string_view path);
    ~TWebSocket();
    TWebSocket(const TWebSocket&) = delete;
    TWebSocket& operator=(const TWebSocket&) = delete;

    void Send(std::string_view text);
    // The next whole text message; throws when none comes within `timeoutMs` or the socket closes.
    std::string Receive(int timeoutMs);

private:
    std::string ReadExactly(std::size_t count, int timeoutMs);
    int fd_ = -1;
    std::string buffer_;
};

// Serves the files under `root` at http://127.0.0.1:<Port()>/, one request a connection, from a thread of its
// own, until it is destroyed. A page's type is told by its name (text/html, application/xhtml+xml, ...), no
// character set given, so a browser finds the set in the page as it does from a file; one whose name holds
// "-as-xhtml." or "-as-html." is sent as application/xhtml+xml or text/html whatever its name ends in. A file whose
// name holds "-slow." has its last 16 bytes sent 1.5 s after the rest, as over a slow line.
class TFileServer {
public:
    explicit TFileServer(std::filesystem::path root);
    // The same on `listener`, a socket already listening on a loopback (a browser's own, in its namespace), which
    // it takes.
    TFileServer(std::filesystem::path root, int listener);
    ~TFileServer();
    TFileServer(const TFileServer&) = delete;
    TFileServer& operator=(const TFileServer&) = delete;

    int Port() const { return port_; }
    // The http:// URL of `path` under root.
    std::string UrlOf(const std::filesystem::path& path) const;
    // The paths asked for so far, in order, as the requests named them.
    std::vector<std::string> Asked() const;

private:
    void Serve();
    void Answer(int client);
    std::filesystem::path root_;
    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> asked_;
};

} // namespace vantrell::test
