// A tiny HTTP/1.1 server on 127.0.0.1 for download tests: one thread accepts, each connection is
// answered by a route that the test registers, then closed. Only what the tests need.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace drawfix_test {

class LocalHttpServer {
public:
    // Writes the whole answer to the connection; Send returns false once the client has gone.
    struct Connection {
        int fd;
        const std::atomic<bool>* stopping;
        bool Send(std::string_view data) const {
            while (!data.empty()) {
                const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
                if (n <= 0) return false;
                data.remove_prefix(static_cast<std::size_t>(n));
            }
            return true;
        }
        // Sleeps in short steps so that stopping the server never waits for a slow route.
        void Sleep(std::chrono::milliseconds total) const {
            for (auto waited = std::chrono::milliseconds(0); waited < total && !*stopping;
                 waited += std::chrono::milliseconds(10)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    };
    using Route = std::function<void(const Connection&)>;

    LocalHttpServer() {
        _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_listen, 16);
        socklen_t len = sizeof addr;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _acceptor = std::thread([this] { AcceptLoop(); });
    }
    ~LocalHttpServer() {
        _stopping = true;
        _acceptor.join();
        for (std::thread& t : _handlers) t.join();
        ::close(_listen);
    }

    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
    }
    void Add(const std::string& path, Route route) {
        std::lock_guard lock(_mutex);
        _routes[path] = std::move(route);
    }
    // The common answers.
    static Route Body(int status, std::string body, std::string extraHeaders = {}) {
        return [=](const Connection& c) {
            c.Send("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
        };
    }
    static Route Redirect(std::string location) { return Body(302, "", "Location: " + location + "\r\n"); }

private:
    void AcceptLoop() {
        while (!_stopping) {
            pollfd p{_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            _handlers.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Serve(int fd) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        const std::size_t sp1 = request.find(' ');
        const std::size_t sp2 = request.find(' ', sp1 + 1);
        const std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        Route route;
        {
            std::lock_guard lock(_mutex);
            if (auto it = _routes.find(path); it != _routes.end()) route = it->second;
        }
        const Connection c{fd, &_stopping};
        if (route)
            route(c);
        else
            Body(404, "not found")(c);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::mutex _mutex;
    std::map<std::string, Route> _routes;
    std::thread _acceptor;
    std::vector<std::thread> _handlers;  // touched by the acceptor thread only, joined after it
};

}  // namespace drawfix_test
