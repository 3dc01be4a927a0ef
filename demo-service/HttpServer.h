#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

// httplib's server with the connection handling a public service needs: every
// connection has its own worker (the pool grows, so idle connections never keep a
// request waiting), a head must arrive whole within a deadline (slow headers are
// cut off), idle and slow connections time out, a connection serves a bounded
// number of requests, and a Range header that does not parse is ignored instead
// of answered with 416.
class HttpServer : public httplib::Server
{
public:
    struct Limits
    {
        std::chrono::milliseconds firstRequest { 5000 }; // from accept to the first byte
        std::chrono::milliseconds keepAlive { 5000 }; // idle between requests
        std::chrono::milliseconds head { 10000 }; // first byte to the end of the head
        std::chrono::milliseconds read { 5000 }; // any read of a body
        std::chrono::milliseconds write { 60000 }; // any write (slow download clients)
        size_t requestsPerConnection = 100;
        size_t headBytes = 64 * 1024;
        size_t maxWorkers = 512;
    };

    HttpServer();

    const Limits &limits() const { return m_limits; }

    // Binds 127.0.0.1:port (0 picks a free one) with a backlog for bursts of
    // connections (httplib listens with 5: the rest wait for SYN retries of 1 s and
    // more). The port, or -1.
    int bindLoopback(int port);

    // Called from a handler: the connection closes after this answer (its request
    // body was left unread).
    static void closeAfterAnswer();

private:
    bool process_and_close_socket(socket_t sock) override;

    Limits m_limits;
};
