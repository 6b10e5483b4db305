#include "Tests/Helpers/LoopbackServer.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const int kPollStepMilliseconds = 20;
const size_t kMaxRequestHead = 64 * 1024;
const size_t kMaxRequestBody = 16 * 1024 * 1024;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool SameName(const std::string& left, const std::string& right)
{
    return left.size() == right.size() && strncasecmp(left.c_str(), right.c_str(), left.size()) == 0;
}

// A peer that went away while the server writes must not end the test process: the signal is
// blocked on the server's own threads, where a write then fails with EPIPE instead.
void BlockBrokenPipeOnThisThread()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}
} // namespace

struct LoopbackServer::Connection
{
    int socket = -1;
    SSL* tls = nullptr;
};

std::string LoopbackServer::Request::Header(const std::string& name) const
{
    for (const auto& header : headers)
        if (SameName(header.first, name))
            return header.second;
    return std::string();
}

bool LoopbackServer::Request::HasHeader(const std::string& name) const
{
    return CountHeader(name) > 0;
}

int LoopbackServer::Request::CountHeader(const std::string& name) const
{
    return static_cast<int>(std::count_if(headers.begin(), headers.end(),
        [&](const std::pair<std::string, std::string>& h) { return SameName(h.first, name); }));
}

LoopbackServer::LoopbackServer()
    : m_TLS(nullptr)
    , m_Listener(-1)
    , m_Port(0)
    , m_Deadline(0.0)
    , m_Stopping(false)
    , m_Connections(0)
{
}

LoopbackServer::LoopbackServer(X509* certificate, EVP_PKEY* key)
    : LoopbackServer()
{
    m_TLS = SSL_CTX_new(TLS_server_method());
    if (m_TLS != nullptr
        && (SSL_CTX_use_certificate(m_TLS, certificate) != 1 || SSL_CTX_use_PrivateKey(m_TLS, key) != 1))
    {
        std::fprintf(stderr, "LoopbackServer: the certificate or key was refused\n");
        SSL_CTX_free(m_TLS);
        m_TLS = nullptr;
    }
}

LoopbackServer::~LoopbackServer()
{
    Stop();
    if (m_TLS != nullptr)
        SSL_CTX_free(m_TLS);
}

bool LoopbackServer::Start(double deadlineSeconds)
{
    m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (m_Listener < 0 || bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || listen(m_Listener, 16) != 0 || getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        std::fprintf(stderr, "LoopbackServer: cannot listen on 127.0.0.1: %s\n", std::strerror(errno));
        if (m_Listener >= 0)
            close(m_Listener);
        m_Listener = -1;
        return false;
    }
    m_Port = ntohs(address.sin_port);
    m_Deadline = SteadySeconds() + deadlineSeconds;
    m_Stopping.store(false);
    m_AcceptThread = std::thread(&LoopbackServer::AcceptLoop, this);
    return true;
}

void LoopbackServer::Stop()
{
    m_Stopping.store(true);
    if (m_AcceptThread.joinable())
        m_AcceptThread.join();
    {
        // Wakes the workers out of any blocking read or write.
        std::lock_guard<std::mutex> lock(m_Lock);
        for (const auto& connection : m_Open)
            shutdown(connection->socket, SHUT_RDWR);
    }
    for (std::thread& worker : m_Workers)
        worker.join();
    m_Workers.clear();
    m_Open.clear();
    if (m_Listener >= 0)
        close(m_Listener);
    m_Listener = -1;
}

void LoopbackServer::Route(const std::string& target, const Response& response)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Routes[target] = std::make_shared<const Response>(response);
}

void LoopbackServer::Redirect(const std::string& target, const std::string& location, int status)
{
    Response response;
    response.status = status;
    response.reason = "Found";
    response.headers.emplace_back("Location", location);
    Route(target, response);
}

std::string LoopbackServer::URL(const std::string& path) const
{
    return std::string(m_TLS != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Requests;
}

std::shared_ptr<const LoopbackServer::Response> LoopbackServer::Find(const std::string& target) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto found = m_Routes.find(target);
    if (found != m_Routes.end())
        return found->second;
    std::shared_ptr<Response> missing = std::make_shared<Response>();
    missing->status = 404;
    missing->reason = "Not Found";
    missing->body = "not found";
    return missing;
}

void LoopbackServer::AcceptLoop()
{
    BlockBrokenPipeOnThisThread();
    while (!m_Stopping.load() && SteadySeconds() < m_Deadline)
    {
        pollfd listener = { m_Listener, POLLIN, 0 };
        if (poll(&listener, 1, kPollStepMilliseconds) <= 0)
            continue;
        const int accepted = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0)
            continue;
        m_Connections.fetch_add(1);
        std::shared_ptr<Connection> connection = std::make_shared<Connection>();
        connection->socket = accepted;
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Open.push_back(connection);
        m_Workers.emplace_back(&LoopbackServer::Serve, this, connection);
    }
    // At the deadline every connection still open is ended.
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const auto& connection : m_Open)
        shutdown(connection->socket, SHUT_RDWR);
}

bool LoopbackServer::Wait(Connection& connection, double seconds)
{
    const double until = SteadySeconds() + seconds;
    while (SteadySeconds() < until)
    {
        if (m_Stopping.load() || SteadySeconds() >= m_Deadline)
            return false;
        pollfd peer = { connection.socket, POLLIN, 0 };
        if (poll(&peer, 1, kPollStepMilliseconds) > 0)
        {
            // The client went away (or sent more, which one request per connection never needs).
            char byte = 0;
            if ((peer.revents & (POLLHUP | POLLERR)) != 0 || recv(connection.socket, &byte, 1, MSG_PEEK) <= 0)
                return false;
        }
    }
    return true;
}

namespace
{
long ReadSome(int socket, SSL* tls, char* buffer, size_t size, const std::atomic<bool>& stopping, double deadline)
{
    while (tls == nullptr || SSL_pending(tls) == 0)
    {
        if (stopping.load() || SteadySeconds() >= deadline)
            return -1;
        pollfd peer = { socket, POLLIN, 0 };
        if (poll(&peer, 1, kPollStepMilliseconds) > 0)
            break;
    }
    if (tls != nullptr)
        return SSL_read(tls, buffer, static_cast<int>(size));
    return recv(socket, buffer, size, 0);
}

bool SendAll(int socket, SSL* tls, const char* data, size_t size)
{
    while (size > 0)
    {
        const long sent
            = tls != nullptr ? SSL_write(tls, data, static_cast<int>(size)) : send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}
} // namespace

bool LoopbackServer::ReadRequest(Connection& connection, Request& request)
{
    std::string received;
    char buffer[16 * 1024];
    size_t headEnd = std::string::npos;
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos)
    {
        if (received.size() > kMaxRequestHead)
            return false;
        const long count = ReadSome(connection.socket, connection.tls, buffer, sizeof(buffer), m_Stopping, m_Deadline);
        if (count <= 0)
            return false;
        received.append(buffer, static_cast<size_t>(count));
    }
    const std::string head = received.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstBlank = requestLine.find(' ');
    const size_t secondBlank = requestLine.find(' ', firstBlank + 1);
    if (firstBlank == std::string::npos || secondBlank == std::string::npos)
        return false;
    request.method = requestLine.substr(0, firstBlank);
    request.target = requestLine.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    while (lineEnd != std::string::npos)
    {
        const size_t begin = lineEnd + 2;
        lineEnd = head.find("\r\n", begin);
        const std::string line = head.substr(begin, lineEnd == std::string::npos ? std::string::npos : lineEnd - begin);
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, std::min(value.find_first_not_of(' '), value.size()));
        request.headers.emplace_back(line.substr(0, colon), value);
    }
    const size_t bodyLength
        = std::min<size_t>(std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10), kMaxRequestBody);
    request.body = received.substr(headEnd + 4);
    while (request.body.size() < bodyLength)
    {
        const long count = ReadSome(connection.socket, connection.tls, buffer, sizeof(buffer), m_Stopping, m_Deadline);
        if (count <= 0)
            return false;
        request.body.append(buffer, static_cast<size_t>(count));
    }
    return true;
}

void LoopbackServer::Respond(Connection& connection, const Response& response)
{
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const auto& header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (response.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    if (response.sendContentLength)
        head += "Content-Length: "
            + (response.contentLength.empty() ? std::to_string(response.body.size()) : response.contentLength) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!SendAll(connection.socket, connection.tls, head.data(), head.size()))
        return;
    const size_t blockSize = response.blockSize != 0 ? response.blockSize : std::max<size_t>(response.body.size(), 1);
    for (size_t at = 0; at < response.body.size(); at += blockSize)
    {
        if (at > 0 && response.pauseSeconds > 0.0 && !Wait(connection, response.pauseSeconds))
            return;
        const size_t count = std::min(blockSize, response.body.size() - at);
        char chunkHead[32];
        std::snprintf(chunkHead, sizeof(chunkHead), "%zx\r\n", count);
        if (response.chunked && !SendAll(connection.socket, connection.tls, chunkHead, std::strlen(chunkHead)))
            return;
        if (!SendAll(connection.socket, connection.tls, response.body.data() + at, count))
            return;
        if (response.chunked && !SendAll(connection.socket, connection.tls, "\r\n", 2))
            return;
        if (response.stall)
        {
            Wait(connection, 1e9);
            return;
        }
    }
    if (response.stall)
        Wait(connection, 1e9);
    else if (response.chunked)
        SendAll(connection.socket, connection.tls, "0\r\n\r\n", 5);
}

void LoopbackServer::Serve(std::shared_ptr<Connection> connection)
{
    BlockBrokenPipeOnThisThread();
    bool ready = true;
    if (m_TLS != nullptr)
    {
        connection->tls = SSL_new(m_TLS);
        SSL_set_fd(connection->tls, connection->socket);
        // A client that refuses the certificate ends the handshake: no request reaches the routes.
        ready = SSL_accept(connection->tls) == 1;
    }
    Request request;
    if (ready && ReadRequest(*connection, request))
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Requests.push_back(request);
        }
        Respond(*connection, *Find(request.target));
    }
    if (connection->tls != nullptr)
    {
        SSL_shutdown(connection->tls);
        SSL_free(connection->tls);
        connection->tls = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        shutdown(connection->socket, SHUT_RDWR);
        close(connection->socket);
        connection->socket = -1;
    }
}
