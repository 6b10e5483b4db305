#pragma once

#include "Tests/Helpers/HangLimit.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;
typedef struct ssl_ctx_st SSL_CTX;

// An HTTP(S) server on 127.0.0.1 in a thread of the test process, on a port the kernel chose, so
// web tests never leave the machine. A test names what each target answers (status, headers,
// body, blocks with pauses, a stall, a false "Content-Length", a redirect) and reads back every
// request that reached it. Each connection carries one request and is served on a thread of its
// own; at its deadline or when stopped, the server closes every connection. The deadline (twice
// the hang limit unless given) outlasts every wait of a test, so a stall ends only by the client.
class LoopbackServer
{
public:
    struct Response
    {
        int status = 200;
        std::string reason = "OK";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The body goes out in blocks of this size (0: at once), with a pause between them.
        size_t blockSize = 0;
        double pauseSeconds = 0.0;
        // Empty: the body's size. Otherwise sent as the "Content-Length" value, true or not.
        std::string contentLength;
        bool sendContentLength = true;
        // Chunked transfer encoding, each block one chunk.
        bool chunked = false;
        // After the headers and the first block, nothing more until the server stops.
        bool stall = false;
    };

    struct Request
    {
        std::string method;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        // The value of the first header of that name (any case), or empty.
        std::string Header(const std::string& name) const;
        bool HasHeader(const std::string& name) const;
        int CountHeader(const std::string& name) const;
    };

    // Plain HTTP.
    LoopbackServer();
    // HTTPS with the given server certificate and key (the server keeps its own references).
    LoopbackServer(X509* certificate, EVP_PKEY* key);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Binds and starts serving; false (with the reason on standard error) when it could not.
    bool Start(double deadlineSeconds = 2 * kHangLimitSeconds);
    void Stop();

    // What a target (as the request line has it: a path, or a proxy's absolute URL) answers.
    // Targets without a route answer "404 Not Found".
    void Route(const std::string& target, const Response& response);
    void Redirect(const std::string& target, const std::string& location, int status = 302);

    int Port() const { return m_Port; }
    // "http://127.0.0.1:<port><path>", or https for a TLS server.
    std::string URL(const std::string& path) const;
    std::vector<Request> Requests() const;
    // Connections accepted, including those whose TLS handshake failed.
    int ConnectionCount() const { return m_Connections.load(); }

private:
    struct Connection;
    void AcceptLoop();
    void Serve(std::shared_ptr<Connection> connection);
    bool ReadRequest(Connection& connection, Request& request);
    void Respond(Connection& connection, const Response& response);
    bool Wait(Connection& connection, double seconds);
    std::shared_ptr<const Response> Find(const std::string& target) const;

    SSL_CTX* m_TLS;
    int m_Listener;
    int m_Port;
    double m_Deadline;
    std::atomic<bool> m_Stopping;
    std::atomic<int> m_Connections;
    std::thread m_AcceptThread;
    mutable std::mutex m_Lock;
    // Shared, so a large body is not copied for each request.
    std::map<std::string, std::shared_ptr<const Response>> m_Routes;
    std::vector<Request> m_Requests;
    std::vector<std::shared_ptr<Connection>> m_Open;
    std::vector<std::thread> m_Workers;
};
